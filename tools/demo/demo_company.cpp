#include "tools/demo/demo_company.h"
#include "tools/demo/bolle_generate.h"
#include "tools/demo/valutazione_demo.h"

#include "common/errore_dati.h"
#include "data/copia_archivio.h"
#include "data/schema/schema.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/pg_engine.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <optional>
#include <utility>
#include <vector>

// The reference data, compiled in from tools/demo/data/*.sql.
namespace demo_text {
extern const char* const tabdog;
extern const char* const dogana;
extern const char* const completo;
extern const char* const abbprtim;
}  // namespace demo_text

namespace {

QString conBarra(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void imposta(QString* errore, const QString& testo) {
    if (errore) *errore = testo;
}

// What one run has made, so that a failure half-way leaves the folder as it
// found it and a second attempt can start clean.
class Creati {
public:
    ~Creati() {
        if (confermato_) return;
        for (auto it = file_.rbegin(); it != file_.rend(); ++it) QFile::remove(*it);
        for (auto it = cartelle_.rbegin(); it != cartelle_.rend(); ++it) QDir().rmdir(*it);
    }
    void file(const QString& path) { file_ << path; }
    bool cartella(const QString& path, QString* errore) {
        QStringList mancanti;
        for (QString p = QDir::cleanPath(path); !QFileInfo::exists(p); p = QFileInfo(p).path()) mancanti.prepend(p);
        // The owner's and the group's only (each folder made here).
        if (!vk::makeCompanyFolder(path)) {
            imposta(errore, QStringLiteral("Impossibile creare la cartella %1").arg(path));
            return false;
        }
        cartelle_ << mancanti;
        return true;
    }
    void conferma() { confermato_ = true; }

private:
    QStringList file_;
    QStringList cartelle_;
    bool confermato_ = false;
};

// Runs the INSERT statements of one database in a single transaction.
bool caricaDati(const QString& path, const char* sql, QString* errore) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        imposta(errore, QStringLiteral("Impossibile aprire %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
        sqlite3_close(db);
        return false;
    }
    char* err = nullptr;
    int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, &err);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        imposta(errore, QStringLiteral("Errore nel caricamento dei dati in %1: %2")
                            .arg(path, QString::fromUtf8(err ? err : sqlite3_errstr(rc))));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_free(err);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// The demo's rows, kept as SQL text, are loaded into new files in a
// temporary folder and from there written through the database layer into
// the company's databases, in one transaction: the same path whether the
// company is held in files or by a server, and the layer's own checks (text
// widths, types) pass on every row. destinazione holds the four databases
// open on ws, in the order of schema::Archivio.
bool scriviRigheDemo(vk::db::Workspace& ws, const vk::db::Database (&destinazione)[4], QString* errore) {
    const struct {
        schema::Archivio archivio;
        const char* dati;
    } archivi[] = {
        {schema::Archivio::Dogana, demo_text::dogana},
        {schema::Archivio::Completo, demo_text::completo},
        {schema::Archivio::Tabdog, demo_text::tabdog},
        {schema::Archivio::AbbPrt, demo_text::abbprtim},
    };
    QTemporaryDir appoggio;
    if (!appoggio.isValid()) {
        imposta(errore, QStringLiteral("Impossibile creare una cartella temporanea"));
        return false;
    }
    vk::db::Workspace origine;
    vk::db::Database da[4];
    for (int i = 0; i < 4; ++i) {
        const QString path = appoggio.filePath(schema::nomeFile(archivi[i].archivio));
        QString motivo;
        if (!schema::creaArchivio(path, archivi[i].archivio, &motivo)) {
            imposta(errore, QStringLiteral("Impossibile creare il database %1: %2").arg(path, motivo));
            return false;
        }
        if (!caricaDati(path, archivi[i].dati, errore)) return false;
    }
    // The declarations valued and squared before they are copied, the same
    // on files and on a server.
    if (!ValutaDichiarazioniDemo(appoggio.filePath(schema::nomeFile(schema::Archivio::Dogana)),
                                 appoggio.filePath(schema::nomeFile(schema::Archivio::Tabdog)), errore))
        return false;
    try {
        for (int i = 0; i < 4; ++i) da[i] = origine.openDatabase(appoggio.filePath(schema::nomeFile(archivi[i].archivio)));
        vk::db::Transaction transazione(ws);
        for (int i = 0; i < 4; ++i) CopiaRigheArchivio(da[i], destinazione[i], archivi[i].archivio);
        transazione.commit();
    } catch (const vk::db::DbError& e) {
        imposta(errore, QStringLiteral("Errore nella scrittura dei dati dimostrativi: %1").arg(e.description()));
        return false;
    }
    for (auto& d : da) d.close();
    origine.closeAll();
    return true;
}

// The generated declarations, of the demo's import model, keyed after the
// demo's own.
bool aggiungiBolle(const vk::db::Database& dogana, int dichiarazioni, QString* errore) {
    try {
        const qint64 ultima = dogana.openSnapshot(QStringLiteral("SELECT max(BolKey) AS n FROM ModelloBase"))
                                  ->field(QStringLiteral("n"))
                                  .toLongLong();
        bolle_generate::genera(dogana, dichiarazioni, ultima + 1, {QStringLiteral("I"), QStringLiteral("IMP01")});
    } catch (const vk::db::DbError& e) {
        imposta(errore, QStringLiteral("Errore nella scrittura delle dichiarazioni generate: %1").arg(e.description()));
        return false;
    }
    return true;
}

// The raw print hand-off: started with the print file and the printer as its
// two arguments, it passes the file untouched to the CUPS queue.
const char* const kPrtDog =
    "#!/bin/sh\n"
    "# Raw print hand-off of the customs declarations: $1 the print file, $2 the printer.\n"
    "exec lp -o raw -d \"$2\" \"$1\"\n";

// Every key the start-up, the printing and the parameters form read.
std::vector<std::pair<QString, QString>> voci(const PercorsiDemo& p, const QString& server) {
    const QStringList documenti = {QStringLiteral("SGEN"), QStringLiteral("BIMB"), QStringLiteral("BIMC"),
                                   QStringLiteral("RAZ"),  QStringLiteral("RIMD"), QStringLiteral("RIMDF"),
                                   QStringLiteral("PRIM")};
    std::vector<std::pair<QString, QString>> v = {
        {QStringLiteral("BASE/DITTA"), DittaDemo},
        {QStringLiteral("BASE/SISTEMA"), QStringLiteral("W95")},
        {QStringLiteral("PATH/DIRINI"), p.cartellaDati},
        {QStringLiteral("PATH/COMPLETO"), p.cartellaCompleto},
        {QStringLiteral("PATH/ABBPRT"), p.cartellaAbbPrt},
        {QStringLiteral("COLORI/EVIDENZIA"), QStringLiteral("12632319")},
        // The grey the article and footer editors are drawn in: without it
        // the footer is black (the header keeps its own colour).
        {QStringLiteral("FimCorpo/ColoreBk"), QStringLiteral("8421504")},
        {QStringLiteral("FimPiede/ColoreBk"), QStringLiteral("8421504")},
        {QStringLiteral("PAGINEWEB/TELEMATICO"), QStringLiteral("https://telematico.dogane.example.org/")},
        {QStringLiteral("PAGINEWEB/TARIC"), QStringLiteral("https://tariffa.dogane.example.org/nsitaricinternet/TaricServlet")},
        {QStringLiteral("PAGINEWEB/HELPONLINE"), QStringLiteral("https://tabelle.dogane.example.org/assistenza/tabelle/tabelle.asp")},
        {QStringLiteral("PARAMETRI/%1-00").arg(DittaDemo), QStringLiteral("0")},
        {QStringLiteral("PARAMETRI/PRINTERPDF"), QString()},
        {QStringLiteral("PARAMETRI/TIMEPDF"), QStringLiteral("0")},
        {QStringLiteral("PARAMETRI/MSGIM"), QStringLiteral("1")},
        {QStringLiteral("PARAMETRI/ALIQIVA"), QStringLiteral("22")},
    };
    if (!server.isEmpty()) v.emplace_back(QStringLiteral("BASE/SERVER"), server);
    for (const QString& d : documenti) {
        v.emplace_back(QStringLiteral("STAMPE/%1-Y").arg(d), QStringLiteral("0"));
        v.emplace_back(QStringLiteral("STAMPE/%1-X").arg(d), QStringLiteral("0"));
    }
    return v;
}

// Writes the settings under a temporary name beside the final one and moves
// it into place last, so that a settings file only exists once the whole
// company does.
bool scriviImpostazioni(const PercorsiDemo& p, const QString& server, Creati& creati, QString* errore) {
    const QString nome = p.fileIni + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile tmp(nome);
    if (!tmp.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        imposta(errore, QStringLiteral("Impossibile scrivere il file %1").arg(nome));
        return false;
    }
    creati.file(nome);
    vk::restrictToCompany(nome);
    tmp.write("; Ambiente dimostrativo creato da vorkan-demo: azienda " + DittaDemo.toUtf8() + ", dati di prova.\n");
    tmp.close();
    for (const auto& [chiave, valore] : voci(p, server)) {
        const QString sezione = chiave.section(QLatin1Char('/'), 0, 0);
        const QString nomeChiave = chiave.section(QLatin1Char('/'), 1);
        QString motivo;
        if (!vk::writeIniValue(nome, sezione, nomeChiave, valore, &motivo)) {
            // Named as the file it was to become, with why.
            imposta(errore, QStringLiteral("Impossibile scrivere il file %1 (%2 = %3): %4").arg(p.fileIni, nomeChiave, valore, motivo));
            return false;
        }
    }
    // rename() refuses an existing target, so a settings file that appeared
    // meanwhile is not replaced either.
    if (!QFile::rename(nome, p.fileIni)) {
        imposta(errore, QStringLiteral("Impossibile creare il file %1").arg(p.fileIni));
        return false;
    }
    creati.file(p.fileIni);
    return true;
}

}  // namespace

PercorsiDemo percorsiAziendaDemo(const QString& folder) {
    const QString base = conBarra(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    PercorsiDemo p;
    p.fileIni = base + QStringLiteral("VorkanIm.ini");
    p.cartellaDati = base + QStringLiteral("dati/");
    p.cartellaCompleto = base + QStringLiteral("anagrafiche/");
    p.cartellaAbbPrt = base + QStringLiteral("stampanti/");
    p.dogana = p.cartellaDati + DittaDemo + QLatin1Char('/') + schema::nomeFile(schema::Archivio::Dogana);
    p.completo = p.cartellaCompleto + DittaDemo + QLatin1Char('/') + schema::nomeFile(schema::Archivio::Completo);
    p.tabdog = p.cartellaDati + schema::nomeFile(schema::Archivio::Tabdog);
    p.abbPrt = p.cartellaAbbPrt + schema::nomeFile(schema::Archivio::AbbPrt);
    p.prtDog = p.cartellaDati + QStringLiteral("PRTDOG.BAT");
    return p;
}

bool creaAziendaDemo(const QString& folder, QString* errore, const QString& server, int dichiarazioni) {
    if (folder.trimmed().isEmpty()) {
        imposta(errore, QStringLiteral("Indicare la cartella in cui creare l'azienda dimostrativa"));
        return false;
    }
    const PercorsiDemo p = percorsiAziendaDemo(folder);
    const bool suServer = !server.trimmed().isEmpty();
    if (suServer && dichiarazioni > 0) {
        imposta(errore, QStringLiteral("Le dichiarazioni generate si aggiungono solo a un'azienda sui file."));
        return false;
    }

    // An existing company is never overwritten, not even in part.
    QStringList propri = {p.fileIni, p.prtDog};
    if (!suServer) propri << p.tabdog << p.dogana << p.completo << p.abbPrt;
    for (const QString& f : propri) {
        if (QFileInfo::exists(f) || QFileInfo(f).isSymLink()) {
            imposta(errore, QStringLiteral("Il file %1 esiste già: l'azienda dimostrativa non viene ricreata "
                                           "e nulla è stato modificato.")
                                .arg(f));
            return false;
        }
    }

    const schema::Archivio ordine[4] = {schema::Archivio::Dogana, schema::Archivio::Completo, schema::Archivio::Tabdog,
                                        schema::Archivio::AbbPrt};
    vk::db::Workspace ws;
    vk::db::Database destinazione[4];
    // On a server the database must hold no company yet. Everything made
    // there, the schemas, "vorkan" and citext with them, and the rows, is
    // one transaction, committed only once the settings file is in place:
    // a making that fails anywhere, or is killed, leaves the database as it
    // was.
    std::optional<vk::db::Transaction> fatti;
    if (suServer) {
        try {
            schema::collegaDittaServer(ws, server.trimmed());
            // A schema of the company's already there, a company's or not,
            // is named with its holder: whether it is an earlier demo or
            // another role's, which only an administrator may look into.
            for (schema::Archivio a : ordine) {
                const QVariant titolare = ws.connection().server()->scalar(
                    QStringLiteral("SELECT pg_catalog.pg_get_userbyid(nspowner)::text FROM pg_catalog.pg_namespace "
                                   "WHERE nspname = $1::text"),
                    {schema::nomeSchema(a)});
                if (!titolare.isNull()) {
                    imposta(errore, QStringLiteral("Il database del server contiene già l'archivio %1 (lo schema %2, "
                                                   "dell'utente %3): l'azienda dimostrativa non viene ricreata e nulla è "
                                                   "stato modificato.")
                                        .arg(schema::nomeFile(a), schema::nomeSchema(a), titolare.toString()));
                    return false;
                }
            }
            fatti.emplace(ws);
            for (int i = 0; i < 4; ++i) {
                QString motivo;
                int numero = 1;
                if (!schema::creaArchivioServer(ws, ordine[i], &motivo, &numero)) {
                    QString parole = ParoleErroreMotore(numero, motivo);
                    if (!parole.endsWith(QLatin1Char('.'))) parole += QLatin1Char('.');
                    imposta(errore, QStringLiteral("Impossibile creare l'archivio %1 sul server. %2")
                                        .arg(schema::nomeSchema(ordine[i]), parole));
                    return false;
                }
                destinazione[i] = ws.openDatabase(schema::nomeFile(ordine[i]));
            }
        } catch (const vk::db::DbError& e) {
            imposta(errore, ParoleErroreMotore(e));
            return false;
        }
    }

    Creati creati;
    QStringList cartelle = {QFileInfo(p.fileIni).path(), p.cartellaDati};
    if (!suServer) cartelle << QFileInfo(p.dogana).path() << QFileInfo(p.completo).path() << p.cartellaAbbPrt;
    for (const QString& c : cartelle)
        if (!creati.cartella(c, errore)) return false;

    if (!suServer) {
        const QString path[4] = {p.dogana, p.completo, p.tabdog, p.abbPrt};
        for (int i = 0; i < 4; ++i) {
            QString motivo;
            if (!schema::creaArchivio(path[i], ordine[i], &motivo)) {
                imposta(errore, QStringLiteral("Impossibile creare il database %1: %2").arg(path[i], motivo));
                return false;
            }
            creati.file(path[i]);
        }
        try {
            for (int i = 0; i < 4; ++i) destinazione[i] = ws.openDatabase(path[i]);
        } catch (const vk::db::DbError& e) {
            imposta(errore, e.description());
            return false;
        }
    }
    if (!scriviRigheDemo(ws, destinazione, errore)) return false;
    if (dichiarazioni > 0 && !aggiungiBolle(destinazione[0], dichiarazioni, errore)) return false;
    // The files' databases are done with; the server's stay open until the
    // commit (closing the last would end its session).
    if (!suServer)
        for (auto& d : destinazione) d.close();

    QFile script(p.prtDog);
    if (!script.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        imposta(errore, QStringLiteral("Impossibile creare il file %1").arg(p.prtDog));
        return false;
    }
    creati.file(p.prtDog);
    const QByteArray testo(kPrtDog);
    const bool scritto = script.write(testo) == testo.size();
    script.close();
    if (!scritto || !vk::restrictToCompany(p.prtDog, true)) {
        imposta(errore, QStringLiteral("Impossibile scrivere il file %1").arg(p.prtDog));
        return false;
    }

    // The settings file is the last thing made: without it nothing is kept.
    if (!scriviImpostazioni(p, server.trimmed(), creati, errore)) return false;
    if (fatti) {
        try {
            fatti->commit();
        } catch (const vk::db::DbError& e) {
            imposta(errore, ParoleErroreMotore(e));
            return false;
        }
        for (auto& d : destinazione) d.close();
    }
    creati.conferma();
    ws.closeAll();
    return true;
}
