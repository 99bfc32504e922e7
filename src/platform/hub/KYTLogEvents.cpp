/*
 * Holds the one logger, built on the first call.
 */
#include "KYTLogEvents.h"

KYTLogEvents& KYTLogEvents::sharedLogger()
{
    static KYTLogEvents logger;
    return logger;
}
