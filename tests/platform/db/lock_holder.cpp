// Opens a database, puts the row of a key into edit mode, says "LOCKED" and
// waits for a line on standard input before it leaves (or is killed): the
// line "exit" ends the program at once with the row still in edit, as a
// program that ends without closing its tables; any other line lets the
// row go first. Optional fourth and fifth arguments: the user and computer
// it runs as. With VORKAN_SERVER set it works on that server database
// instead of files.
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    // The program's own workspace, whose locks go at exit.
    vk::db::Workspace& ws = vk::db::Workspace::defaultWorkspace();
    ws.connectServer(qEnvironmentVariable("VORKAN_SERVER"));
    if (argc >= 6) ws.setIdentity(QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    auto db = ws.openDatabase(QString::fromLocal8Bit(argv[1]));
    auto rs = db.openTable(QString::fromLocal8Bit(argv[2]));
    rs->setIndex(QStringLiteral("primaria"));
    rs->seek(QStringLiteral("="), {QString::fromLocal8Bit(argv[3])});
    if (rs->noMatch()) return 3;
    rs->edit();
    std::printf("LOCKED\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    if (line == "exit") std::exit(0);
    rs->cancelUpdate();
    return 0;
}
