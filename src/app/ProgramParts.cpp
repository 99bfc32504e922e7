#include "ProgramParts.h"

#include "AppDelegate.h"

ShellParts ProgramParts::parts()
{
    ShellParts p;
    p.hub = &hub;
    p.usbReaders = &usbReaders;
    p.tree = &tree;
    p.upload = &upload;
    p.pedometerSetup = &pedometerSetup;
    return p;
}

void ProgramParts::attach(AppDelegate& appDelegate)
{
    hub.setAppDelegate(&appDelegate);
    tree.setAppDelegate(&appDelegate);
    upload.setAppDelegate(&appDelegate);
}
