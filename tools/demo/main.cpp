// vorkan-demo FOLDER: creates the demo company in FOLDER and says where its
// settings file is; refuses, changing nothing, when a company is already there.
#include "tools/demo/demo_company.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments().mid(1);
    if (argomenti.size() != 1) {
        std::fprintf(stderr, "Uso: vorkan-demo CARTELLA\n"
                             "Crea nella cartella l'azienda dimostrativa %s con il file VorkanIm.ini.\n",
                     qPrintable(DittaDemo));
        return 2;
    }
    QString errore;
    if (!creaAziendaDemo(argomenti.first(), &errore)) {
        std::fprintf(stderr, "vorkan-demo: %s\n", qPrintable(errore));
        return 1;
    }
    std::printf("Azienda dimostrativa %s creata: file delle impostazioni %s\n", qPrintable(DittaDemo),
                qPrintable(percorsiAziendaDemo(argomenti.first()).fileIni));
    return 0;
}
