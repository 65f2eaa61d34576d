// vorkan-demo [--server CONNINFO] FOLDER: creates the demo company in FOLDER
// (with --server, its databases in that server's database and its settings
// in FOLDER) and says where its settings file is; refuses, changing nothing,
// when a company is already there.
#include "tools/demo/demo_company.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList argomenti = QCoreApplication::arguments().mid(1);
    QString server;
    if (argomenti.size() == 3 && argomenti.first() == QLatin1String("--server")) {
        server = argomenti.at(1);
        argomenti = argomenti.mid(2);
    }
    if (argomenti.size() != 1 || argomenti.first().startsWith(QLatin1String("--"))) {
        std::fprintf(stderr, "Uso: vorkan-demo [--server CONNESSIONE] CARTELLA\n"
                             "Crea nella cartella l'azienda dimostrativa %s con il file VorkanIm.ini;\n"
                             "con --server i suoi archivi sono creati nel database PostgreSQL indicato\n"
                             "(ad esempio \"host=/tmp/pg port=5432 dbname=ditta user=operatore\"), che deve\n"
                             "esistere ed essere vuoto.\n",
                     qPrintable(DittaDemo));
        return 2;
    }
    if (!server.isNull() && server.trimmed().isEmpty()) {
        std::fprintf(stderr, "vorkan-demo: indicare la stringa di connessione del server dopo --server\n");
        return 2;
    }
    QString errore;
    if (!creaAziendaDemo(argomenti.first(), &errore, server)) {
        std::fprintf(stderr, "vorkan-demo: %s\n", qPrintable(errore));
        return 1;
    }
    std::printf("Azienda dimostrativa %s creata%s: file delle impostazioni %s\n", qPrintable(DittaDemo),
                server.isNull() ? "" : " sul server", qPrintable(percorsiAziendaDemo(argomenti.first()).fileIni));
    return 0;
}
