// vorkan-copia-server SETTINGS_FILE CONNINFO: moves a company from its four
// files to a PostgreSQL server. Each file is checked whole first (a damaged
// one is named and nothing is copied); then the four schemas of the server's
// database (which must hold none of them yet) are made and the files' rows
// copied into them in one transaction, and every table's rows are compared
// with the files' inside that transaction, before its commit: a copy that
// fails, differs or is killed up to then leaves the database as it was (a
// text is equal only byte for byte; one the server cannot hold as the file
// holds it, bytes of another encoding, a NUL or a leading byte-order mark,
// is named before anything is copied, and nothing is). Only after the
// commit does the settings file get [BASE] SERVER, so that the application
// opens the company on the server from then on. The schemas are marked
// with the settings file they were copied from: a copy killed between its
// commit and the settings' update is recognised when run again with the
// same settings file and, when the operator agrees, replaced by a new copy
// in one transaction. The files are left as they were. Nobody should work on
// the company meanwhile: the copy holds the company's writers' turn, so a
// save started during it waits and then fails with the engine's busy error.
#include "common/company_paths.h"
#include "common/errore_dati.h"
#include "data/copia_archivio.h"
#include "data/schema/schema.h"
#include "platform/core/ini_file.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/pg_engine.h"
#include "platform/db/workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

const schema::Archivio kArchivi[4] = {schema::Archivio::Dogana, schema::Archivio::Completo, schema::Archivio::Tabdog,
                                      schema::Archivio::AbbPrt};

void errore(const QString& testo) { std::fprintf(stderr, "vorkan-copia-server: %s\n", qPrintable(testo)); }

// The operator's answer to a question on the terminal: yes only when said
// (no answer, as with no terminal, is no).
bool conferma(const QString& domanda) {
    std::printf("%s (s/N) ", qPrintable(domanda));
    std::fflush(stdout);
    char riga[64] = {};
    if (!std::fgets(riga, sizeof riga, stdin)) {
        std::printf("\n");
        return false;
    }
    const QString risposta = QString::fromLocal8Bit(riga).trimmed().toLower();
    return risposta == QLatin1String("s") || risposta == QLatin1String("si") || risposta == QStringLiteral("sì");
}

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
    // The settings must be able to name the server before anything is made
    // there (a name the file's encoding cannot hold, a folder that takes no
    // file): a copy they could not point to would be left on the server.
    QString motivoIni;
    if (!vk::canWriteIniValue(fileIni, QStringLiteral("BASE"), QStringLiteral("SERVER"), connessione, &motivoIni)) {
        errore(QStringLiteral("il file delle impostazioni %1 non può indicare il server (%2): nulla è stato copiato")
                   .arg(fileIni, motivoIni));
        return 1;
    }
    const QString file[4] = {percorsi.dogana, percorsi.completo, percorsi.tabdog, percorsi.abbPrt};

    // The settings file as the schemas' mark names it, however it is given.
    const QString origineIni = QFileInfo(fileIni).canonicalFilePath();

    vk::db::Workspace origine;
    vk::db::Workspace server;
    vk::db::Database da[4], a[4];
    long righe = 0;
    // The files first, each checked whole: a damaged one is named, and
    // nothing is copied from it.
    for (int i = 0; i < 4; ++i) {
        QStringList danni;
        try {
            da[i] = origine.openDatabase(file[i]);
            danni = DanniArchivio(da[i]);
        } catch (const vk::db::DbError& e) {
            if (e.number() != vk::db::errDamaged) {
                errore(ParoleErroreMotore(e));
                errore(QStringLiteral("il file %1 non può essere aperto: nulla è stato copiato").arg(file[i]));
                return 1;
            }
            danni << ParoleErroreMotore(e);
        }
        if (!danni.isEmpty()) {
            errore(QStringLiteral("il file %1 è danneggiato: nulla è stato copiato. Ripararlo (o riprenderlo da una copia di "
                                  "sicurezza) prima di copiarlo sul server.")
                       .arg(file[i]));
            for (const QString& d : danni) errore(QStringLiteral("  ") + d);
            return 1;
        }
    }
    // A text the server cannot hold as the file holds it is never changed
    // on the way: each is named, and nothing is copied.
    QStringList nonCopiabili;
    try {
        for (int i = 0; i < 4; ++i)
            for (const QString& t : TestiNonCopiabili(da[i], kArchivi[i]))
                nonCopiabili << schema::nomeFile(kArchivi[i]) + QStringLiteral(", ") + t;
    } catch (const vk::db::DbError& e) {
        errore(ParoleErroreMotore(e));
        errore(QStringLiteral("i file non possono essere letti: nulla è stato copiato"));
        return 1;
    }
    if (!nonCopiabili.isEmpty()) {
        for (const QString& t : nonCopiabili) errore(t);
        errore(QStringLiteral("questi testi non possono essere copiati sul server così come sono nei file: nulla è stato "
                              "copiato, il database del server e il file delle impostazioni non sono stati modificati. "
                              "Correggerli nei file prima di copiare l'azienda."));
        return 1;
    }
    try {
        schema::collegaDittaServer(server, connessione);
        // The company's schemas already there: none, or all four from an
        // earlier copy of this same settings file that never reached the
        // settings (killed after its commit), which may be replaced.
        QString primo, schemaPrimo;
        int presenti = 0;
        bool incompiuta = true;
        // Held open from here on: closing the last one would end the session.
        for (int i = 0; i < 4; ++i) {
            try {
                a[i] = server.openDatabase(schema::nomeFile(kArchivi[i]));
                incompiuta = incompiuta && CopiataDa(a[i], origineIni);
            } catch (const vk::db::DbError& e) {
                if (e.number() == vk::db::errFileNotFound) continue;
                // A schema there that is not the company's is not copied over either.
                incompiuta = false;
            }
            ++presenti;
            if (primo.isEmpty()) {
                primo = schema::nomeFile(kArchivi[i]);
                schemaPrimo = schema::nomeSchema(kArchivi[i]);
            }
        }
        const bool sostituisci = presenti == 4 && incompiuta;
        if (presenti > 0 && !sostituisci) {
            // Whose it is says whether it is an earlier copy or another
            // role's, which only an administrator may look into.
            const QString titolare =
                server.connection()
                    .server()
                    ->scalar(QStringLiteral("SELECT pg_catalog.pg_get_userbyid(nspowner)::text FROM pg_catalog.pg_namespace "
                                            "WHERE nspname = $1::text"),
                             {schemaPrimo})
                    .toString();
            errore(QStringLiteral("il database del server contiene già l'archivio %1 (lo schema %2, dell'utente %3): nulla "
                                  "è stato copiato")
                       .arg(primo, schemaPrimo, titolare));
            return 1;
        }
        if (sostituisci &&
            !conferma(QStringLiteral("Il database del server contiene una copia di questa azienda che non è stata completata "
                                     "(il file delle impostazioni %1 non indica il server).\nSostituirla con una nuova copia?")
                          .arg(origineIni))) {
            errore(QStringLiteral("la copia non completata è stata lasciata com'era: nulla è stato copiato"));
            return 1;
        }
        // The files' writers wait while their rows are read, so the copy is
        // of one moment of the company.
        vk::db::Transaction fermo(origine);
        // The schemas, the rows and their comparison in one transaction of
        // the server: a copy that fails, or is killed, leaves the database as
        // it was (an unfinished copy it replaces included).
        vk::db::Transaction transazione(server);
        if (sostituisci)
            for (const vk::db::Database& d : a) EliminaArchivioServer(d);
        for (int i = 0; i < 4; ++i) {
            QString motivo;
            int numero = 1;
            if (!schema::creaArchivioServer(server, kArchivi[i], &motivo, &numero)) {
                // The server's reason in the operator's words, as a sentence.
                QString parole = ParoleErroreMotore(numero, motivo);
                if (!parole.endsWith(QLatin1Char('.'))) parole += QLatin1Char('.');
                errore(QStringLiteral("impossibile creare l'archivio %1 sul server. %2").arg(schema::nomeSchema(kArchivi[i]), parole));
                errore(QStringLiteral("la copia è stata annullata: il database del server e il file delle impostazioni non "
                                      "sono stati modificati"));
                return 1;
            }
            a[i] = server.openDatabase(schema::nomeFile(kArchivi[i]));
            SegnaCopiaServer(a[i], origineIni);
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
    } catch (const vk::db::DbError& e) {
        errore(ParoleErroreMotore(e));
        errore(QStringLiteral("la copia è stata annullata: il database del server e il file delle impostazioni non sono "
                              "stati modificati"));
        return 1;
    }
    for (auto& d : a) d.close();
    server.closeAll();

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
                             "il file ~/.pgpass. Una copia interrotta dopo la conferma, prima che il file delle\n"
                             "impostazioni fosse aggiornato, viene riconosciuta rieseguendo il comando con lo stesso\n"
                             "file e, se lo si conferma, sostituita da una nuova copia.\n");
        return 2;
    }
    return copia(argomenti.at(0), argomenti.at(1).trimmed());
}
