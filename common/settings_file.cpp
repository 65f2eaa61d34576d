/*
 * Passes settings reads and writes straight to the platform's ini functions, turning a failed
 * write into an operator message.
 */
#include "common/settings_file.h"

#include "platform/core/ini_file.h"

QString LeggiIni(const QString& file, const QString& section, const QString& key) {
    return vk::readIniValue(file, section, key);
}

QStringList LeggiIniChiavi(const QString& file, const QString& section, const QStringList& keys) {
    return vk::readIniValues(file, section, keys);
}

Avviso ScriviValoreIni(const QString& file, const QString& section, const QString& key,
                       const std::optional<QString>& value) {
    QString motivo;
    // The empty Avviso means success; motivo is used only on failure, as the message's second
    // line.
    if (vk::writeIniValue(file, section, key, value, &motivo)) return {};
    return {QStringLiteral("IMPOSSIBILE SCRIVERE %1 NEL FILE %2\n%3").arg(key, file, motivo), vk::vbOKOnly | vk::vbCritical,
            QStringLiteral("VORKAN - ERRORE")};
}
