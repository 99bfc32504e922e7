#pragma once

#include <QString>

// A folder of the program's own (the caches folder) that files are written into by name. A save
// file follows a link it finds in its place and replaces the link's target, so before writing the
// folder is checked to be a real folder of this user (not a link to one) and kept private, and
// whatever lies in the file's place that is not a file or a folder (a link, pipe, socket or
// device) is removed without being followed.
namespace PrivateFolder {

struct Prepared {
    QString path;     // the file's path in the folder
    QString reason;   // why the folder cannot be used: "… is a link, not a folder"; empty when it can
    bool ok() const { return reason.isEmpty(); }
};

// Makes `folder` (mode 0700) when it is missing, checks it when it is there and makes it 0700,
// then clears the place of `name` in it. A folder lying in that place is left alone: writing
// the file there fails, and the writer says so.
Prepared prepareEntry(const QString& folder, const QString& name);

} // namespace PrivateFolder
