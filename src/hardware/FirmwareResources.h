#pragma once

#include <QString>

// Where the vendor's firmware files are looked for. They do not ship with the program: the
// user places them in "ZoppResources" inside the program's application-data folder (the
// README names it). Tests point the folder somewhere of their own.
class FirmwareResources {
public:
    // The "ZoppResources" folder in use.
    static QString folder();
    // Replaces the folder; an empty path returns to the application-data one.
    static void setFolder(const QString& folder);

    // "ZoppFirmware/Zopp-N 5.4.34-Firmware-R1.zip" in the folder, whether it exists or not.
    static QString hubArchivePath();
    // "PedometerFirmware/pedo_ant_s310_204a02.hex" in the folder, whether it exists or not.
    static QString pedometerImagePath();
};
