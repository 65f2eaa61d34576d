#pragma once
// Where things live on this system.
#include <QString>

namespace vk {

// The folder of the running program, ending with "/".
QString applicationFolder();
// The settings folder that stands for the Windows folder: $XDG_CONFIG_HOME/vorkan/.
QString windowsFolder();
// The private working folder of the print files, created when missing:
// $XDG_DATA_HOME/vorkan/stampe/.
QString workingFolder();
// Joins a folder and a name with exactly one "/" between them.
QString joinPath(const QString& folder, const QString& name);
// A folder text with a trailing "/" (a "\" is turned into "/").
QString withTrailingSlash(const QString& folder);

// The login name and the host name, as shown in lock messages.
QString loginName();
QString computerName();

}  // namespace vk
