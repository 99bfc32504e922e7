/*
 * Hands out borrowed pointers to its own members, so this object must outlive their users, and
 * gives the delegate to the members that call back.
 */
#include "ProgramParts.h"

#include "AppDelegate.h"

ShellParts ProgramParts::parts()
{
    ShellParts p;
    p.hub = &hub;
    p.usbReaders = &usbReaders;
    p.tree = &tree;
    p.upload = &upload;
    p.reports = &reports;
    p.dateRange = &dateRange;
    p.classSetup = &classSetup;
    p.pedometerSetup = &pedometerSetup;
    return p;
}

void ProgramParts::attach(AppDelegate& appDelegate)
{
    hub.setAppDelegate(&appDelegate);
    tree.setAppDelegate(&appDelegate);
    upload.setAppDelegate(&appDelegate);
    reports.setAppDelegate(&appDelegate);
    dateRange.setAppDelegate(&appDelegate);
    // Takes the window as it is at this call.
    classSetup.setWindow(appDelegate.window());
}
