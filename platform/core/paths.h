#pragma once
// Where things live on this system.
#include <QString>

namespace vk {

// The folder of the running program, ending with "/".
QString applicationFolder();
// The settings folder that stands for the Windows folder: $XDG_CONFIG_HOME/vorkan/.
QString windowsFolder();
// The private working folder of the print files, created when missing:
// $XDG_DATA_HOME/vorkan/stampe/. Each folder made on the way is rwx------
// whatever the umask, and stampe/ and vorkan/ are made so even when they
// exist already. When that cannot be done, `failure` (when given) gets the
// folder and the reason; the path is returned all the same.
QString workingFolder(QString* failure = nullptr);
// A print file, empty, readable and writable by its owner alone (an existing
// one is emptied and made so), before anything is written into it.
bool makePrivateFile(const QString& path);

// A company's folders and files belong to their owner and their group only
// (several users of one machine share a company through its group): folders
// rwxrwx---, files rw-rw----, whatever the umask. Creates the folder and each
// missing folder above it so; false when it cannot.
bool makeCompanyFolder(const QString& path);
// Gives a company file those rights (a script to run also its x bits).
bool restrictToCompany(const QString& path, bool executable = false);
// Joins a folder and a name with exactly one "/" between them.
QString joinPath(const QString& folder, const QString& name);
// A folder text with a trailing "/" (a "\" is turned into "/").
QString withTrailingSlash(const QString& folder);

// The login name and the host name, as shown in lock messages.
QString loginName();
QString computerName();

}  // namespace vk
