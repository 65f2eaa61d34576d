#pragma once
// The queries of the client, port and airport, and debit-account searches:
// each built from the criteria the operator typed, which travel only as
// bound values. "Begins with" and "contains" are LIKE patterns whose own
// "%", "_" and escape character the operator's text keeps as plain
// characters, so a name with a quote, a percent sign or an underscore is
// matched as typed.
#include "platform/db/recordset.h"
#include "platform/core/probe_slot.h"
#include "platform/core/stop_signal.h"
#include "platform/db/interruption.h"
#include "platform/db/workspace.h"

#include <QString>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The text of a query and its bound values, in order.
struct Interrogazione {
    QString sql;
    QVariantList parametri;
};

// LIKE patterns, to be compared with ESCAPE '\': the text followed by the
// wildcard, and the text between two wildcards.
QString ModelloInizia(const QString& testo);
QString ModelloContiene(const QString& testo);
// The end of the range of the texts that begin with `prefisso` when letter
// case is not regarded (A to Z folded), for an index to walk: a text above
// all of them; empty when there is none.
QString OltreIlPrefisso(const QString& prefisso);
// The condition that a case-insensitive key column with an index begins
// with `testo`: the LIKE decides, and a range around the prefix (at least as
// wide as what the LIKE takes) lets the index find the rows. A LIKE alone is
// walked through an index by SQLite but not by the server, whose
// case-insensitive text takes no index for it. Its values are added to
// `valori`, in the order of the condition's marks.
QString IniziaSuIndice(const QString& colonna, const QString& testo, QVariantList& valori);

// --- Clients (Clienti of Completo.mdb) ----------------------------------

enum class TipoCliente { Operativi, Contabili, Tutti };

struct CriteriClienti {
    QString identificativo;  // VAT number or fiscal code, trimmed by the query
    QString ragioneSociale;
    QString cap;
    QString provincia;
    QString nazione;  // ISO code
    TipoCliente tipo = TipoCliente::Tutti;
    int ordineColonna = 0;  // grid column 0 to 8
    bool discendente = false;
};

// The clients that match: CliCodice, CliRagSoc, CliIndirizzo, CliLocalita,
// Clicap, CliProvincia, CliPartitaIva, CliCodiceFiscale, CliNazione,
// CliTelefono, CliContabile. The identifier is looked for among the VAT
// numbers when the nation is foreign or the identifier is a number, among
// the fiscal codes otherwise.
Interrogazione InterrogazioneClienti(const CriteriClienti& criteri);
// Its columns, in that order.
namespace ColonneClienti {
enum : int {
    CliCodice, CliRagSoc, CliIndirizzo, CliLocalita, Clicap, CliProvincia, CliPartitaIva, CliCodiceFiscale,
    CliNazione, CliTelefono, CliContabile
};
}

// --- Ports and airports (AEROPORTI of tabdog.mdb) -------------------------

struct CriteriPorti {
    QString codice;
    QString descrizione;
    QString nazione;  // the NAZIONI code of the nation, blank for any
    int ordineColonna = 0;  // 0 code, 1 description, 2 nation (then code)
    bool discendente = false;
};

// Codice, Descrizione, NazIstat. A code of eight characters and a nation
// code of two or more are matched whole, shorter ones as a beginning.
Interrogazione InterrogazionePorti(const CriteriPorti& criteri);
// Its columns, in that order.
namespace ColonnePorti {
enum : int { Codice, Descrizione, NazIstat };
}

// --- Debit accounts (TabellaFidi of dogana.mdb) ---------------------------

struct CriteriConti {
    QString codice;  // the code begins with it
    QString descrizione;  // the description contains it
    int32_t cliente = 0;  // the account's client, 0 for any
    bool propri = false;  // only the office's own accounts (client 0)
    bool scaduti = false;  // the expired accounts instead of the valid ones
    double oggi = 0;  // today's day number
    int ordineColonna = 0;  // grid column 0 to 9, then by client
    bool discendente = false;
};

// Codice, Descrizione, Cliente, CodFidoG, CodFidoF, ObbligR1, ObbligRap,
// Validita1, Validita2, Massimale, and NomeCliente (the client's name, null
// for an account of the office or of a client that is gone). An account
// whose last day is missing or 0 is open-ended: always valid, never expired.
Interrogazione InterrogazioneConti(const CriteriConti& criteri);
// Its columns, in that order.
namespace ColonneConti {
enum : int {
    Codice, Descrizione, Cliente, CodFidoG, CodFidoF, ObbligR1, ObbligRap, Validita1, Validita2, Massimale,
    NomeCliente
};
}

// --- Declarations (ModelloBase, ModelloArticoli, BollaEsito of dogana.mdb) ---

// What the declaration search asks for. Texts are taken trimmed; an empty
// one asks nothing.
struct CriteriBolle {
    QString esportatore;   // the sender's VAT number or fiscal code begins with it
    QString formulario;    // box 1, first part (Bol01Formulario), whole
    QString dichiarazione; // box 1, second part (Bol01Dichiarazione), whole
    QString transito;      // box 1, third part (Bol01Transito), whole
    QString dogana;        // customs office, whole
    QString taric;         // an article's tariff code begins with it
    QString addizionale1;  // an article's additional codes, read as numbers ("12" is "0012")
    QString addizionale2;
    QString nazione;       // box 15a (import) or 17a (export), whole
    QString registro;      // the simplified-procedure register begins with it
    int32_t numeroDa = 0;  // register numbers; a lower bound alone goes up to 9999999
    int32_t numeroA = 0;
    double dataDa = 0;     // register dates (day numbers); 0: no date criterion
    double dataA = 0;      // 0 with a lower bound: up to `oggi`
    double oggi = 0;
    bool esportazione = false;
    // Every matching article of each declaration instead of one row per
    // declaration (its first matching article).
    bool dettaglioArticoli = false;
    int ordineColonna = 0;  // the result grid's column 0 to 17
    bool discendente = false;
    // The article conditions find many articles (MoltiArticoli): each
    // declaration's articles are tested by its key rather than the
    // declarations listed from the articles first, a list every read would
    // make whole before its first row.
    bool articoliMolti = false;

    bool operator==(const CriteriBolle&) const = default;
};

// Whether the article conditions of `criteri` (tariff and additional codes)
// find many articles, counted through the tariff codes' index up to a
// bound; none when there are none. Additional codes without a tariff code
// have no index to find their articles: each declaration's are tested, and
// nothing is read to tell it. The engine's errors are thrown.
bool MoltiArticoli(const vk::db::Database& db, const CriteriBolle& criteri);

// The declarations that match, one row per declaration or per article, each
// with its latest outcome (null when it has none): the article's
// Bol32Articolo, Bol33Taric8, Bol33Taric2; the header's BolKey,
// BolSezioneDoganale, Bol07Autorizzazione, Bol07numero, Bol07CIN,
// Bol14DichiarantePiva, Bol02SpeditorePiva, Bol02Speditore1,
// BolDataAccettazione, BolCumulativa, BolDataDichiarazione, Bol01Formulario,
// Bol01Dichiarazione, Bol01Transito, BolDichiarante, Bol15CasellaA,
// Bol17CasellaA, Bol05Articoli, Bol08Destinatario1, BolSpReparto,
// BolSpPrefisso, BolSpPratica, BolSeriePS, BolNumeroPS, BolDataPS; the
// outcome's BolEdiEsitoNum, BolEdiSvincoloCod, BolEdiMRN. A declaration
// without a declaration date or without articles is not listed. The order
// is the grid column's (a missing value first, as SQLite sorts it, on
// either engine), then the key in the same direction, then the article
// ascending. The typical criteria (exporter, register and numbers, register
// dates, tariff code) are found through their indexes on either engine.
Interrogazione InterrogazioneBolle(const CriteriBolle& criteri);

// Rows [primo, primo + quanti) of that search, in its order, with `righe`
// the search's count (0 when not yet known). A page nearer the end than the
// beginning is read from the end (`dallaFine`): its rows come last first.
struct PaginaBolle {
    Interrogazione interrogazione;
    bool dallaFine = false;
};
PaginaBolle InterrogazionePaginaBolle(const CriteriBolle& criteri, int primo, int quanti, int righe);
// The names, in the rows of that search, of the values that order them:
// the grid column's, the key, and the article with one row per article.
// A row's values in that order are its place in the list (its order key).
QStringList ColonneOrdineBolle(const CriteriBolle& criteri);
struct FettaBolle;
// How the list's order compares the values of ColonneOrdineBolle, term by
// term: in which direction, and a text without regard to letter case (both
// engines then fold only A to Z and compare the bytes: SQLite's NOCASE, the
// server's citext in a database of C collation and character classes).
struct ConfrontoOrdine {
    bool discendente = false;
    bool senzaCaso = false;
};
std::vector<ConfrontoOrdine> ConfrontiOrdineBolle(const CriteriBolle& criteri);
// The order key (the columns of ColonneOrdineBolle) of every row of that
// search, in no order, so that the engine sorts nothing; with `fetta`, of
// the rows of the headers of that slice only. `sulServer` writes it in the
// server's dialect, which reads the first article's columns in one pass.
Interrogazione OrdineRigheBolle(const CriteriBolle& criteri, const FettaBolle* fetta = nullptr, bool sulServer = false);
// The order key of the first `quante` rows of that search in the slice
// `fetta`, in the list's order: the engine sorts the slice's rows alone,
// keeping as many; with `prima`, an order key, of its rows that come before
// that row.
Interrogazione PrimeRigheBolle(const CriteriBolle& criteri, const FettaBolle& fetta, int quante, const QVariantList& prima = {},
                              bool sulServer = false);
// Whether that search is sorted by its articles' tariff code, the one order
// a column of the articles gives, which has an index of its own.
bool OrdinePerTaric(const CriteriBolle& criteri);
// The tariff code `posizione` articles into that code's index, in the
// list's direction, among the articles with a code that the article
// conditions let through.
Interrogazione TaricAlPosto(const CriteriBolle& criteri, int posizione);
// How many of those articles have no code, up to `alPiu` (column Mancanti).
Interrogazione TaricMancanti(const CriteriBolle& criteri, int alPiu);
// The first `quante` rows, in the list's order, of those of the list sorted
// by the tariff code whose code comes no later than `fino` (a beginning of
// the list, ties included): found through the code's index, among the
// declarations with an article up to `fino`, rather than by sorting the
// whole list. None where that beginning is the whole list (descending, the
// missing codes reached).
std::optional<Interrogazione> PrimeRigheFinoA(const CriteriBolle& criteri, const QVariant& fino, int quante);
// The first `quante` rows of the list sorted by a column of the latest
// outcome, in the list's order: those whose latest outcome leaves the
// column missing found by the declarations' keys, the others through the
// outcomes' index on that column, each part up to `quante` and then the
// two sorted together; one statement, so that the two parts are read in
// one snapshot. None where the list is not sorted so, or lists every
// article.
std::optional<Interrogazione> PrimeRighePerEsito(const CriteriBolle& criteri, int quante);
// The rows of that search of the declarations `chiavi` (every listed
// article of each, with one row per article), in no order: a page whose
// places are known, read by the declarations' keys.
Interrogazione BollePerChiavi(const CriteriBolle& criteri, const std::vector<int32_t>& chiavi);
// The rows of that search next to a row's order key `chiave`, in the
// list's order: the `quanti` rows after it (`Dopo`), those from it on, the
// row itself included when it is still there (`DaChiave`), or the `quanti`
// rows before it, nearest first (`Prima`). A row that others delete or add
// elsewhere moves none of them.
enum class VersoChiave { Dopo, DaChiave, Prima };
Interrogazione InterrogazioneBolleDaChiave(const CriteriBolle& criteri, const QVariantList& chiave, int quanti,
                                           VersoChiave verso);
// The rows of that search of one declaration (`chiave`, its BolKey) and,
// with one row per article, of its article `articolo`, as they are now:
// none when it is no longer listed.
Interrogazione InterrogazioneBollaPerChiave(const CriteriBolle& criteri, int32_t chiave, int32_t articolo);
// How many rows of that search come before the row of order key `chiave`
// (Righe).
Interrogazione ConteggioBolleFinoA(const CriteriBolle& criteri, const QVariantList& chiave);
// A slice of the declarations' headers by their place (the rowid): those
// from `da` to `finoA`, both included, read by their places whatever the
// criteria. A count made slice by slice is the sum of its slices, each a
// read of its own.
struct FettaBolle {
    qint64 da = 0, finoA = 0;
};
// The lowest and highest place of the headers in the file (Prima, Ultima),
// null when there is none: the span that the slices cover.
Interrogazione EstremiBolle();
// The place of the header that comes `oltre` headers after the first at
// `da` or after it (Prossima), null when there are not that many: the end
// of a slice of `oltre` headers from `da` and the beginning of the next.
// A slice measured in headers holds as many whatever the places between
// them, evenly spaced or far apart as others' programs gave them, and
// begins where there is a header.
Interrogazione ProssimaBolla(qint64 da, qint64 oltre);
// The same walked back: the header `oltre` headers before the last at
// `finoA` or before it, the beginning of the next slice back.
Interrogazione BollaPrecedente(qint64 finoA, qint64 oltre);
// The count of that search: Righe (the rows listed), Bolle (the
// declarations among them), and the longest of the trimmed VAT numbers
// of the sender (LarghezzaPiva) and of the declarant (LarghezzaDichiarante),
// in characters, null when there is none.
Interrogazione ConteggioBolle(const CriteriBolle& criteri);
Interrogazione ConteggioBolle(const CriteriBolle& criteri, const FettaBolle& fetta);
// The count of a slice and, in the same read, how many of its rows come
// before the row of order key `chiave` (Prima, null when none is listed).
Interrogazione ConteggioBolle(const CriteriBolle& criteri, const FettaBolle& fetta, const QVariantList& chiave);
// The same count of at most `limite` rows of the search: fewer, and it is
// the whole count, when Intera holds (the declarations that the article
// conditions find are looked for among a few times `limite` articles at
// most: more, and it does not).
Interrogazione ConteggioBolleEntro(const CriteriBolle& criteri, int limite);
// How the database means to run a query (SQLite's EXPLAIN QUERY PLAN, on
// the files only): one row per step, its text in `detail`.
Interrogazione PianoEstrazione(const Interrogazione& interrogazione);
// The two searches list the same rows, whatever their order: the count of
// one is the other's.
bool StesseRighe(const CriteriBolle& a, const CriteriBolle& b);

// The simplified-procedure registers (SspCodice, SspDescrizione) in code
// order; the export flow leaves out those kept for import only (SspCarScar "S").
Interrogazione InterrogazioneRegistri(bool esportazione);

// A mark of the declarations the search lists, read again to tell whether
// they may have changed since: the same mark, they did not. Read before
// what it stands for (a page, a count), so that a change made meanwhile
// shows at the next reading. On the files, the change counter of the file
// as other programs and users write it, as this program found it at its
// last reading of the file (their writes show after it has read again; its
// own writes leave it as it was): a write to any table of the file changes
// it, which costs a count made apart (telling the tables apart would cost
// every write of a declaration's rows a trigger of its own). On the server,
// the declarations' change counter (schema::completaVersioneBolle), raised
// in the same transaction as the rows, so that nothing written elsewhere,
// in another table or another database, changes it; where a company lacks
// it whole, or this user may not read it, the transactions under way on the
// server and the next to come (any write anywhere changes that), told apart
// without an error on the server.
struct MarcaArchivio {
    // Where it was read: the file's counter, the declarations' counters on
    // the server, or the server's snapshot.
    enum class Fonte { File, Contatori, Server };
    Fonte fonte = Fonte::File;
    QString valore;
    // False for a mark not read (see VersioneEntroMisura): equal to none,
    // itself included, so that whatever was compared with it is taken for
    // moved.
    bool letta = true;
    bool operator==(const MarcaArchivio& o) const { return letta && o.letta && fonte == o.fonte && valore == o.valore; }
    // The archive's own mark, not the server's snapshot, which a write in
    // any database of the server moves.
    bool dellArchivio() const { return fonte != Fonte::Server; }
};
MarcaArchivio VersioneArchivio(const vk::db::Database& db);

// Runs `lettura` on the program's own connection of `ws`, on the window's
// thread, held to a measure of work (vk::db::StepLimit: some tens of
// milliseconds, on either engine) that all the reads of one turn of the
// window's loop share: false when the measure ended it, or was spent by the
// turn's reads before it, and whatever it reads is then to be read apart.
// The engine's other errors are thrown. Inside a transaction of the
// program's own it runs unmeasured, since a statement cut there would end
// the transaction.
bool LeggiEntroMisura(vk::db::Workspace& ws, const std::function<void()>& lettura);
// How the turn's end is told: `fine` is to run once the turn under way is
// over (the next turn's reads get a measure of their own), or at once where
// the window has no loop. None: each read is measured by itself.
inline std::function<void(std::function<void()> fine)> FineDelTurno;
// The mark of VersioneArchivio read on the window's thread within the
// turn's measure (LeggiEntroMisura); one not read (MarcaArchivio::letta
// false) when the measure did not let it be read.
MarcaArchivio VersioneEntroMisura(vk::db::Workspace& ws, const vk::db::Database& db);
// Ends the measure of the turn under way on the program's own connection
// of `ws`.
void FineMisuraTurno(vk::db::Workspace& ws);
// Whether the measure of the turn under way is spent: a read begun now
// would not be made (LeggiEntroMisura false) before the next turn.
bool MisuraTurnoSpesa(vk::db::Workspace& ws);
// Whether at least half of a whole measure is left of the turn's (a whole
// one when no read of the turn has begun it): a read that the measure cut
// after beginning with that much was too long for it, not begun too late.
bool MisuraTurnoPerMeta(vk::db::Workspace& ws);
// That measure: the engine's steps, and milliseconds. A test makes it
// smaller where its few declarations would take less.
struct MisuraLettura {
    long passi = 200000;
    int ms = 60;
};
inline MisuraLettura MisuraFinestra;

// Runs a query as a read-only snapshot on the database.
std::unique_ptr<vk::db::Recordset> ApriEstrazione(const vk::db::Database& db, const Interrogazione& interrogazione);
// Runs a query and calls `riga` with the statement standing on each of its
// rows, whose values it reads as the engine holds them (Statement::stored).
void ScorriEstrazione(const vk::db::Database& db, const Interrogazione& interrogazione,
                      const std::function<void(const vk::db::Statement&)>& riga);
// The search's test probes (ProbeSlot).
struct SondeDati {
    // Before a statement of ApriEstrazione or ScorriEstrazione runs, on the
    // thread that runs it, with the database it runs on: where a test holds
    // a count made apart by a statement of its own on that count's
    // connection.
    std::function<void(const vk::db::Database& db, const QString& sql)> primaEstrazione{};
    // Once such a statement has been read (its SQL given), on the thread
    // that read it: where a test puts another program's write at a moment
    // made certain, or holds a count made apart.
    std::function<void(const QString& sql)> dopoEstrazione{};
    // After each slice a count read, on the thread that read it: where a
    // test looks at the slices.
    std::function<void(const FettaBolle&)> dopoFetta{};
};
inline vk::ProbeSlot<SondeDati> sondeDati;

// Where a database is, so that another thread can open a connection of its
// own there: the file, or the server's database and schema, and how long
// the program waits for other programs' locks. Taken on the thread that
// owns the database.
struct LuogoArchivio {
    QString percorso;
    QString server;  // the connection string, empty on the files
    int attesa = 5000;
};
LuogoArchivio LuogoDi(vk::db::Workspace& workspace, const vk::db::Database& db);

// A connection of its own to that place, for reads made on another thread
// while the program goes on with its own connection (a count that would
// keep the window waiting): it only reads, each statement by itself, and
// is closed when it goes. Opening it throws as opening a database does.
// A stop of `fermo` ends the statement it runs (interrupted on the files,
// cancelled on the server) and fails those that follow.
class ArchivioAParte {
public:
    explicit ArchivioAParte(const LuogoArchivio& luogo, std::shared_ptr<vk::StopSignal> fermo = {});
    ~ArchivioAParte();
    ArchivioAParte(const ArchivioAParte&) = delete;
    ArchivioAParte& operator=(const ArchivioAParte&) = delete;
    const vk::db::Database& db() const { return db_; }

private:
    std::unique_ptr<vk::db::Workspace> ws_;
    std::shared_ptr<vk::StopSignal> fermo_;
    vk::db::Database db_;
    std::unique_ptr<vk::db::Interruption> interruzione_;
};
