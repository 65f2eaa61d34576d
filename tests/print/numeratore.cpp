// A second operator printing base pages: opens the company's files, waits for
// a line on standard input so that several start together, then numbers the
// models given on the command line one after the other and prints
// "<model> <number>" for each. With "muori" as the last argument it ends the
// process between the counter's advance and the header's write of the first
// model, as a crash or a power cut would; with "lento" it pauses there.
#include "data/stato_dati.h"
#include "print/numerazione_stampa.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "data/stato_dati.h"

#include "tests/data/helper_server.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 6) return 2;
    vk::test::connectHelper();
    stato::archivi.DbModelli = stato::archivi.WsModelli().openDatabase(QString::fromLocal8Bit(argv[1]));
    stato::archivi.DbTabelle = stato::archivi.WsModelli().openDatabase(QString::fromLocal8Bit(argv[2]));
    stato::impostazioni.DittaCorrente = QString::fromLocal8Bit(argv[3]);
    const int primo = std::atoi(argv[4]);
    const int quanti = std::atoi(argv[5]);
    const std::string modo = argc > 6 ? argv[6] : "";
    if (modo == "muori") stato::servizi.DopoAvanzamentoContatore = [] { _exit(9); };
    // Holding the counter a while makes the other operator meet it.
    if (modo == "lento") stato::servizi.DopoAvanzamentoContatore = [] { usleep(20000); };
    std::printf("PRONTO\n");
    std::fflush(stdout);
    std::string riga;
    std::getline(std::cin, riga);
    stato::stampa.FlagStampa = QStringLiteral("S");
    for (int k = primo; k < primo + quanti; ++k) {
        stato::modello.RecTestata = {};
        stato::modello.RecTestata.BolCumulativa = QStringLiteral("N");
        stato::modello.RecTestata.Bol07Autorizzazione = QStringLiteral("AUT01");
        stato::modello.RifModello = k;
        stato::modello.DataDichiarazioneScelta = stato::modello.DataAccettazioneScelta = 41275;
        NumeraBolla();
        std::printf("%d %d\n", k, stato::modello.RecTestata.Bol07numero);
        std::fflush(stdout);
    }
    ChiudiModelloBase();
    return 0;
}
