#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtGlobal>

// A person's name split into its parts; every part is a text, possibly empty.
struct ParsedName {
    QString title;
    QString first;
    QString middle;
    QString last;
    QString suffix;
};

struct SimpleName {
    QString first;
    QString last;
};

// One step of the conversion chain: converts the file at a path in place from its starting
// version to its ending version.
class DatabaseConversion {
public:
    virtual ~DatabaseConversion() = default;

    virtual bool convertDatabase(const QString& path) = 0;
    virtual qint32 getStartingVersionNumber() const = 0;
    virtual qint32 getEndingVersionNumber() const = 0;
    // What the last run did not carry over into the new file (or carried over where no view
    // shows it), one phrase per kind with its count, e.g. "2 workouts whose student was not
    // found"; empty when everything came across.
    virtual QStringList notCarriedOver() const { return {}; }
    // The tables of the starting version that the step reads. Each must be a table where the
    // file has it: a view of that name could feed the step rows without end.
    virtual QStringList tablesRead() const = 0;

    // A free path "Varnix<UUID>" in the folder (the temporary folder when none is given).
    static QString getTemporaryFilename();
    static QString getTemporaryFilename(const QString& folder);
    // The base path when nothing exists there, else the first free "<base>N.<extension>".
    static QString getUnusedFilename(const QString& base, const QString& extension);

    // A fresh random (version 4) UUID. A district's file needs millions of them, so they come
    // from the process's seeded generator rather than one system call each.
    static QUuid newUuid();

    static ParsedName parseName(const QString& fullName);
    // Trims spaces and tabs only, as the older formats padded their texts with them.
    static QString trimBlanks(const QString& text);
    // First name (with title and middle name) and last name (with suffix).
    static SimpleName parseNameSimple(const QString& fullName);
};
