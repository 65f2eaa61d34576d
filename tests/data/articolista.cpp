// A program that inserts copies of the first article into model 5 of a company (its models file
// given) and ends itself between the article rows and the header's count of
// its insertion number <n>, as a crash or a power cut would. Prints the
// insertions done before.
#include "data/numerazione_articoli.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/recordset.h"
#include "tests/data/helper_server.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    vk::test::connectHelper();
    stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(QString::fromLocal8Bit(argv[1]));
    const int muori = std::atoi(argv[2]);
    int fatte = 0;
    stato::servizi.DopoRigheArticoli = [&] {
        if (fatte + 1 == muori) {
            std::printf("%d\n", fatte);
            std::fflush(stdout);
            _exit(9);
        }
    };
    stato::modello.RifModello = 5;
    for (;;) {
        auto conta = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT Bol05Articoli FROM ModelloBase WHERE BolKey = 5"));
        const int conteggio = conta->field(QStringLiteral("Bol05Articoli")).toInt();
        conta->close();
        // A duplicate of the first article, so that the insertion writes a row.
        if (InserisciArticoloNumerato(5, conteggio + 1, conteggio, 1).numero != 0) return 3;
        ++fatte;
    }
}
