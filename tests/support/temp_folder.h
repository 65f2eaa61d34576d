#pragma once
// A temporary folder per test, removed afterwards, with helpers for files.
#include <QString>
#include <QTemporaryDir>

namespace vk::test {

class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path() + QLatin1Char('/'); }
    QString file(const QString& name) const { return path() + name; }
    void write(const QString& name, const QByteArray& content) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir dir_;
};

// An SQLite database file made from SQL text (a fixture).
QString makeDatabase(const QString& path, const QString& sql);

}  // namespace vk::test
