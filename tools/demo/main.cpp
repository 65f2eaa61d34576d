// vorkan-demo [--server CONNINFO] [--dichiarazioni N] FOLDER: creates the
// demo company in FOLDER (with --server, its databases in that server's
// database and its settings in FOLDER; with --dichiarazioni, N generated
// declarations besides the demo's own, on the files) and says where its
// settings file is; refuses, changing nothing, when a company is already
// there.
#include "tools/demo/demo_company.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

struct Argomenti {
    QString cartella;
    QString server;  // null without --server
    int dichiarazioni = 0;
};

// The options in any order before the folder; false on anything else.
bool leggiArgomenti(QStringList a, Argomenti* out) {
    while (a.size() > 1) {
        const QString opzione = a.takeFirst();
        if (opzione == QLatin1String("--server") && out->server.isNull()) {
            out->server = a.takeFirst();
        } else if (opzione == QLatin1String("--dichiarazioni") && out->dichiarazioni == 0) {
            bool numero = false;
            out->dichiarazioni = a.takeFirst().toInt(&numero);
            if (!numero || out->dichiarazioni < 1) return false;
        } else {
            return false;
        }
    }
    if (a.size() != 1 || a.first().startsWith(QLatin1String("--"))) return false;
    out->cartella = a.first();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Argomenti arg;
    if (!leggiArgomenti(QCoreApplication::arguments().mid(1), &arg)) {
        std::fprintf(stderr, "Uso: vorkan-demo [--server CONNESSIONE] [--dichiarazioni N] CARTELLA\n"
                             "Crea nella cartella l'azienda dimostrativa %s con il file VorkanIm.ini;\n"
                             "con --server i suoi archivi sono creati nel database PostgreSQL indicato\n"
                             "(ad esempio \"host=/tmp/pg port=5432 dbname=ditta user=operatore\"), che deve\n"
                             "esistere ed essere vuoto; con --dichiarazioni (sui file) vi aggiunge N\n"
                             "dichiarazioni generate, di 3 articoli ciascuna (1000000 per un archivio grande).\n",
                     qPrintable(DittaDemo));
        return 2;
    }
    if (!arg.server.isNull() && arg.server.trimmed().isEmpty()) {
        std::fprintf(stderr, "vorkan-demo: indicare la stringa di connessione del server dopo --server\n");
        return 2;
    }
    QString errore;
    if (!creaAziendaDemo(arg.cartella, &errore, arg.server, arg.dichiarazioni)) {
        std::fprintf(stderr, "vorkan-demo: %s\n", qPrintable(errore));
        return 1;
    }
    std::printf("Azienda dimostrativa %s creata%s", qPrintable(DittaDemo), arg.server.isNull() ? "" : " sul server");
    if (arg.dichiarazioni > 0) std::printf(" con %d dichiarazioni generate", arg.dichiarazioni);
    std::printf(": file delle impostazioni %s\n", qPrintable(percorsiAziendaDemo(arg.cartella).fileIni));
    return 0;
}
