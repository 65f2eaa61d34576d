#include "common/settings_file.h"

#include "platform/core/ini_file.h"
#include "platform/core/message_box.h"

QString LeggiIni(const QString& file, const QString& section, const QString& key) {
    return vk::readIniValue(file, section, key);
}

QStringList LeggiIniChiavi(const QString& file, const QString& section, const QStringList& keys) {
    return vk::readIniValues(file, section, keys);
}

bool ScriviIni(const QString& file, const QString& section, const QString& key,
               const std::optional<QString>& value) {
    QString motivo;
    if (vk::writeIniValue(file, section, key, value, &motivo)) return true;
    vk::MsgBox(QStringLiteral("IMPOSSIBILE SCRIVERE %1 NEL FILE %2\n%3").arg(key, file, motivo),
               vk::vbOKOnly | vk::vbCritical, QStringLiteral("VORKAN - ERRORE"));
    return false;
}
