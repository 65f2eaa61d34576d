#include "common/settings_file.h"

#include "platform/core/ini_file.h"

QString LeggiIni(const QString& file, const QString& section, const QString& key) {
    return vk::readIniValue(file, section, key);
}

void ScriviIni(const QString& file, const QString& section, const QString& key,
               const std::optional<QString>& value) {
    vk::writeIniValue(file, section, key, value);
}
