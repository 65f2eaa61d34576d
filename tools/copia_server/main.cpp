// vorkan-copia-server SETTINGS_FILE CONNINFO: moves a company from its four
// files to a PostgreSQL server. Each file is checked whole first (a damaged
// one is named and nothing is copied); then the four schemas of the server's
// database (which must hold none of them yet) are made and the files' rows
// copied into them in one transaction, so that a copy that fails or is
// killed leaves the database as it was; every table's rows are compared with
// the files', inside that transaction and again afterwards from a connection
// of their own, and only
// when every row matched does the settings file get [BASE] SERVER, so that
// the application opens the company on the server from then on. The files
// are left as they were. Nobody should work on the company meanwhile: the
// copy holds the company's writers' turn, so a save started during it waits
// and then fails with the engine's busy error.
#include "common/company_paths.h"
#include "data/copia_archivio.h"
#include "data/schema/schema.h"
#include "platform/core/ini_file.h"
#include "platform/db/db_error.h"
#include "platform/db/workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

const schema::Archivio kArchivi[4] = {schema::Archivio::Dogana, schema::Archivio::Completo, schema::Archivio::Tabdog,
                                      schema::Archivio::AbbPrt};

void errore(const QString& testo) { std::fprintf(stderr, "vorkan-copia-server: %s\n", qPrintable(testo)); }

QStringList differenze(const vk::db::Database (&da)[4], const vk::db::Database (&a)[4]) {
    QStringList tutte;
    for (int i = 0; i < 4; ++i) {
        for (const QString& d : DifferenzeArchivio(da[i], a[i], kArchivi[i]))
            tutte << schema::nomeFile(kArchivi[i]) + QStringLiteral(" - ") + d;
    }
    return tutte;
}

int copia(const QString& fileIni, const QString& connessione) {
    if (!QFileInfo(fileIni).isFile()) {
        errore(QStringLiteral("il file delle impostazioni %1 non esiste").arg(fileIni));
        return 1;
    }
    const PercorsiAzienda percorsi = LeggiPercorsiAzienda(fileIni);
    if (!percorsi.server.isEmpty()) {
        errore(QStringLiteral("l'azienda %1 è già su un server (%2): nulla è stato copiato").arg(percorsi.ditta, percorsi.server));
        return 1;
    }
    const QString file[4] = {percorsi.dogana, percorsi.completo, percorsi.tabdog, percorsi.abbPrt};

    vk::db::Workspace origine;
    vk::db::Workspace server;
    vk::db::Database da[4], a[4];
    long righe = 0;
    // After the commit, a copy whose reading back fails is removed again.
    struct SchemiConfermati {
        vk::db::Workspace* ws = nullptr;
        vk::db::Database* aperti = nullptr;
        ~SchemiConfermati() {
            if (!ws) return;
            for (int i = 0; i < 4; ++i) aperti[i].close();
            RimuoviArchiviServer(*ws);
        }
    } schemi;
    schemi.aperti = a;
    // The files first, each checked whole: a damaged one is named, and
    // nothing is copied from it.
    for (int i = 0; i < 4; ++i) {
        QStringList danni;
        try {
            da[i] = origine.openDatabase(file[i]);
            danni = DanniArchivio(da[i]);
        } catch (const vk::db::DbError& e) {
            if (e.number() != vk::db::errDamaged) {
                errore(e.description());
                errore(QStringLiteral("il file %1 non può essere aperto: nulla è stato copiato").arg(file[i]));
                return 1;
            }
            danni << e.description();
        }
        if (!danni.isEmpty()) {
            errore(QStringLiteral("il file %1 è danneggiato: nulla è stato copiato. Ripararlo (o riprenderlo da una copia di "
                                  "sicurezza) prima di copiarlo sul server.")
                       .arg(file[i]));
            for (const QString& d : danni) errore(QStringLiteral("  ") + d);
            return 1;
        }
    }
    try {
        server.connectServer(connessione);
        for (schema::Archivio archivio : kArchivi) {
            bool esiste = true;
            try {
                server.openDatabase(schema::nomeFile(archivio)).close();
            } catch (const vk::db::DbError& e) {
                // A schema there that is not the company's is not copied over either.
                esiste = e.number() != vk::db::errFileNotFound;
            }
            if (esiste) {
                errore(QStringLiteral("il database del server contiene già l'archivio %1: nulla è stato copiato")
                           .arg(schema::nomeFile(archivio)));
                return 1;
            }
        }
        // The files' writers wait while their rows are read, so the copy is
        // of one moment of the company.
        vk::db::Transaction fermo(origine);
        // The schemas and the rows in one transaction of the server: a copy
        // that fails, or is killed, leaves the database as it was.
        vk::db::Transaction transazione(server);
        for (int i = 0; i < 4; ++i) {
            QString motivo;
            if (!schema::creaArchivioServer(server, kArchivi[i], &motivo)) {
                errore(QStringLiteral("impossibile creare l'archivio %1 sul server: %2").arg(schema::nomeSchema(kArchivi[i]), motivo));
                errore(QStringLiteral("la copia è stata annullata: il database del server e il file delle impostazioni non "
                                      "sono stati modificati"));
                return 1;
            }
            a[i] = server.openDatabase(schema::nomeFile(kArchivi[i]));
        }
        for (int i = 0; i < 4; ++i) righe += CopiaRigheArchivio(da[i], a[i], kArchivi[i]);
        const QStringList diverse = differenze(da, a);
        if (!diverse.isEmpty()) {
            for (const QString& d : diverse) errore(d);
            errore(QStringLiteral("le righe copiate non sono uguali a quelle dei file: la copia è stata annullata, "
                                  "il database del server e il file delle impostazioni non sono stati modificati"));
            return 1;
        }
        transazione.commit();
        schemi.ws = &server;
    } catch (const vk::db::DbError& e) {
        errore(e.description());
        errore(QStringLiteral("la copia è stata annullata: il database del server e il file delle impostazioni non sono "
                              "stati modificati"));
        return 1;
    }
    for (auto& d : a) d.close();
    server.closeAll();

    // Read back as any other program will read it: a connection of its own.
    try {
        vk::db::Workspace verifica;
        verifica.connectServer(connessione);
        vk::db::Database letto[4];
        for (int i = 0; i < 4; ++i) letto[i] = verifica.openDatabase(schema::nomeFile(kArchivi[i]));
        const QStringList diverse = differenze(da, letto);
        if (!diverse.isEmpty()) {
            for (const QString& d : diverse) errore(d);
            errore(QStringLiteral("le righe lette dal server non sono uguali a quelle dei file: la copia è stata annullata, "
                                  "il file delle impostazioni non è stato modificato"));
            return 1;
        }
    } catch (const vk::db::DbError& e) {
        errore(e.description());
        errore(QStringLiteral("la verifica della copia non è riuscita: la copia è stata annullata, il file delle "
                              "impostazioni non è stato modificato"));
        return 1;
    }

    schemi.ws = nullptr;
    QString motivo;
    if (!vk::writeIniValue(fileIni, QStringLiteral("BASE"), QStringLiteral("SERVER"), connessione, &motivo)) {
        errore(QStringLiteral("la copia è completa ma il file delle impostazioni non è stato aggiornato: %1").arg(motivo));
        return 1;
    }
    std::printf("Azienda %s copiata sul server: %ld righe, tutte uguali a quelle dei file.\n"
                "Il file delle impostazioni %s ora indica il server.\n",
                qPrintable(percorsi.ditta), righe, qPrintable(fileIni));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments().mid(1);
    if (argomenti.size() != 2 || argomenti.at(1).trimmed().isEmpty()) {
        std::fprintf(stderr, "Uso: vorkan-copia-server FILE_IMPOSTAZIONI CONNESSIONE\n"
                             "Copia i quattro archivi dell'azienda del file delle impostazioni nel database PostgreSQL\n"
                             "indicato (ad esempio \"host=server.ufficio port=5432 dbname=ditta user=operatore\"), che\n"
                             "non deve contenerli già; confronta tutte le righe e, se sono tutte uguali, scrive il server\n"
                             "nel file delle impostazioni ([BASE] SERVER). La password non va nella connessione: si usa\n"
                             "il file ~/.pgpass.\n");
        return 2;
    }
    return copia(argomenti.at(0), argomenti.at(1).trimmed());
}
