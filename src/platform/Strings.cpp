/*
 * Looks texts up in one hash that is filled from the JSON resources on first use and then stays in
 * memory. setText writes into the same hash, so it replaces a loaded text from the next lookup on.
 */
#include "Strings.h"

#include "SystemLog.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Every resource file under :/strings is one JSON object of key → English text.
QHash<QString, QString>& table()
{
    static QHash<QString, QString> texts = [] {
        QHash<QString, QString> loaded;
        const QDir dir(QStringLiteral(":/strings"));
        // Sorted by name, so when two files share a key the later file's text wins.
        for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
            if (error.error != QJsonParseError::NoError || !doc.isObject()) {
                SystemLog::write(QStringLiteral("Varnix: string table %1 is unreadable: %2")
                                     .arg(name, error.errorString()));
                continue;
            }
            const QJsonObject object = doc.object();
            for (auto it = object.begin(); it != object.end(); ++it)
                loaded.insert(it.key(), it.value().toString());
        }
        return loaded;
    }();
    return texts;
}

} // namespace

QString Strings::localized(const QString& key)
{
    const auto& texts = table();
    const auto it = texts.constFind(key);
    if (it == texts.constEnd())
        return key;
    // A value that was not a JSON string was loaded as empty text, so it gives that rather than
    // the key.
    return it.value();
}

void Strings::setText(const QString& key, const QString& text)
{
    table().insert(key, text);
}
