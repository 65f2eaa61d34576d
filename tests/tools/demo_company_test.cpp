// The demo company must open the way the start-up opens a company (paths from
// the settings file), hold the reference rows a declaration needs, keep its
// tables consistent with each other and with the schema, and never replace
// a company that is already there.
#include "tools/demo/demo_company.h"

#include "common/check_characters.h"
#include "common/settings_file.h"
#include "data/schema/schema.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/core/ini_file.h"
#include "platform/db/workspace.h"
#include "tests/support/temp_folder.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

using vk::db::Database;
using vk::db::Workspace;

// Turns a calendar date into the day number the date columns hold, counted from 30 December 1899:
// giorno(2025, 1, 1) is 45658, and giorno(1990, 1, 1) is the 32874 met in the rate queries below.
double giorno(int anno, int mese, int di) { return double(QDate(1899, 12, 30).daysTo(QDate(anno, mese, di))); }

// The four databases opened as the start-up opens them: the folders and the
// company code read from the settings file, joined with nothing between.
struct Azienda {
    // Declared before the databases, so it is built first and destroyed last: members go in
    // reverse order, and the handles opened from it are gone before it is.
    Workspace ws;
    Database dogana, completo, tabdog, abbPrt;

    explicit Azienda(const QString& fileIni) {
        const QString ditta = LeggiIni(fileIni, QStringLiteral("BASE"), QStringLiteral("DITTA"));
        const QString dati = LeggiIni(fileIni, QStringLiteral("PATH"), QStringLiteral("DIRINI"));
        const QString anagrafiche = LeggiIni(fileIni, QStringLiteral("PATH"), QStringLiteral("COMPLETO"));
        const QString stampanti = LeggiIni(fileIni, QStringLiteral("PATH"), QStringLiteral("ABBPRT"));
        // The strings are simply concatenated, so a folder in the settings has to end with a
        // slash: "/x/dati/" and "DEMO" give "/x/dati/DEMO/dogana.mdb".
        dogana = ws.openDatabase(dati + ditta + QStringLiteral("/dogana.mdb"));
        completo = ws.openDatabase(anagrafiche + ditta + QStringLiteral("/Completo.mdb"));
        // This database and the printers' one sit directly in their folders, without the company
        // code in the path.
        tabdog = ws.openDatabase(dati + QStringLiteral("tabdog.mdb"));
        abbPrt = ws.openDatabase(stampanti + QStringLiteral("AbbPrtIM.mdb"));
    }

    // Lets a table of test cases name its database by enumerator. It returns a reference to the
    // member, valid as long as this Azienda lives.
    Database& db(schema::Archivio a) {
        switch (a) {
        case schema::Archivio::Dogana: return dogana;
        case schema::Archivio::Completo: return completo;
        case schema::Archivio::Tabdog: return tabdog;
        case schema::Archivio::AbbPrt: return abbPrt;
        }
        // Reached just for a value outside the four cases; it gives the function a result on that
        // path too.
        return tabdog;
    }

    // Runs a counting query whose result column must be named "n". It goes through the tabdog
    // handle, yet callers also name tables of the other databases, such as Clienti and
    // TabellaModelli, so it relies on that handle reaching them. No row gives -1, which cannot
    // pass for a count of 0.
    long conta(const QString& sql) {
        auto rs = tabdog.openSnapshot(sql);
        return rs->eof() ? -1 : rs->field(QStringLiteral("n")).toLongLong();
    }
};

// Builds one demo company for the whole suite, since the tests only look at it. A test added here
// must leave the company as it found it, because the tests that run later see the same files.
// Tests that need to change a company make a folder of their own, as the TEST cases further down
// do.
class AziendaDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cartella_ = new vk::test::TempFolder;
        QString errore;
        // The "demo" subfolder does not exist yet, as file() only joins names, so the creation has
        // to make it.
        ASSERT_TRUE(creaAziendaDemo(cartella_->file(QStringLiteral("demo")), &errore)) << errore.toStdString();
    }
    static void TearDownTestSuite() {
        // Destroying the TempFolder also removes the folder from the disk, with the company in it.
        delete cartella_;
        cartella_ = nullptr;
    }
    // Works the paths out again from the folder's name, which must be the one given to
    // creaAziendaDemo in SetUpTestSuite.
    static PercorsiDemo percorsi() { return percorsiAziendaDemo(cartella_->file(QStringLiteral("demo"))); }

    // Static because the suite's set-up and tear-down are static and GoogleTest makes a new
    // fixture object for each test.
    static vk::test::TempFolder* cartella_;
};
vk::test::TempFolder* AziendaDemo::cartella_ = nullptr;

TEST_F(AziendaDemo, SettingsNameFoldersThatHoldTheDatabases) {
    const QString ini = percorsi().fileIni;
    EXPECT_EQ(LeggiIni(ini, QStringLiteral("BASE"), QStringLiteral("DITTA")), DittaDemo);
    // Azienda joins these folders to file names with nothing between, so the closing slash is part
    // of the value. The opening slash makes the path absolute, so it does not depend on the
    // directory the program is started from.
    for (const char* chiave : {"DIRINI", "COMPLETO", "ABBPRT"}) {
        const QString cartella = LeggiIni(ini, QStringLiteral("PATH"), QLatin1String(chiave));
        EXPECT_TRUE(cartella.startsWith(QLatin1Char('/')) && cartella.endsWith(QLatin1Char('/'))) << chiave;
        EXPECT_TRUE(QFileInfo(cartella).isDir()) << chiave;
    }
    EXPECT_FALSE(LeggiIni(ini, QStringLiteral("COLORI"), QStringLiteral("EVIDENZIA")).isEmpty());
    // The article and footer editors in their grey: without a colour the footer is black.
    EXPECT_TRUE(LeggiIni(ini, QStringLiteral("FimTesta"), QStringLiteral("ColoreBk")).isEmpty());
    // 8421504 is 128 * 65536 + 128 * 256 + 128, the same level in all three colour bytes, hence a
    // grey. The settings hold it as decimal text, so the comparison is on text too.
    for (const char* form : {"FimCorpo", "FimPiede"})
        EXPECT_EQ(LeggiIni(ini, QLatin1String(form), QStringLiteral("ColoreBk")), QStringLiteral("8421504")) << form;
    EXPECT_EQ(LeggiIni(ini, QStringLiteral("BASE"), QStringLiteral("SISTEMA")), QStringLiteral("W95"));
    for (const char* chiave : {"TELEMATICO", "TARIC", "HELPONLINE"})
        EXPECT_TRUE(LeggiIni(ini, QStringLiteral("PAGINEWEB"), QLatin1String(chiave)).startsWith(QLatin1String("https://")))
            << chiave;
    // The folder holds nothing left over from the creation.
    QStringList file;
    // Walks the folder of the settings file with its subfolders and keeps paths relative to it, so
    // the expected list does not depend on the temporary folder's name. Without QDir::Hidden,
    // names starting with a dot are not listed.
    for (QDirIterator it(QFileInfo(ini).path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        file << QDir(QFileInfo(ini).path()).relativeFilePath(it.next());
    // Directory order is not fixed, so the list is sorted before comparing. The sort is by
    // character code, capitals first: "dati/DEMO/dogana.mdb" comes before "dati/PRTDOG.BAT", and
    // that before "dati/tabdog.mdb". A new file goes into the expected list at its sorted place.
    file.sort();
    EXPECT_EQ(file, QStringList({QStringLiteral("VorkanIm.ini"), QStringLiteral("anagrafiche/DEMO/Completo.mdb"),
                                 QStringLiteral("dati/DEMO/dogana.mdb"), QStringLiteral("dati/PRTDOG.BAT"),
                                 QStringLiteral("dati/tabdog.mdb"), QStringLiteral("stampanti/AbbPrtIM.mdb")}));
}

TEST_F(AziendaDemo, HoldsTheReferenceRowsOfADeclaration) {
    Azienda az(percorsi().fileIni);
    using A = schema::Archivio;
    // One look-up per line: the row found in `tabella` through `indice` with `chiave` must hold
    // `atteso` in `colonna`. Where a table has several indexes, the lines go through more than
    // one: NAZIONI is reached by its code, by its ISO code and by its name.
    const struct {
        A archivio;
        const char* tabella;
        const char* indice;
        // One value per column of the index, in the index's order: a rate row takes the currency
        // and then the day number, {"US", 32874.0}.
        QVariantList chiave;
        const char* colonna;
        // Compared as text whatever its type, so 22.0 is matched as "22".
        QVariant atteso;
    } casi[] = {
        {A::Tabdog, "NAZIONI", "primaria", {"400"}, "CodiceISO", "US"},
        {A::Tabdog, "NAZIONI", "primaria", {"400"}, "ValutaCod", "US"},
        {A::Tabdog, "NAZIONI", "primaria", {"005"}, "ValutaCod", "EU"},
        {A::Tabdog, "NAZIONI", "CodiceISO", {"CN"}, "CODICE", "720"},
        {A::Tabdog, "NAZIONI", "secondaria", {"GIAPPONE"}, "CodiceISO", "JP"},
        {A::Tabdog, "CAMBIDOGANALI", "primaria", {"US", 32874.0}, "CmbNazione", "400"},
        {A::Tabdog, "TARIC", "primaria", {"8471300000"}, "IVA", 22.0},
        {A::Tabdog, "TARIC", "primaria", {"6109100000"}, "DAZIO", 12.0},
        {A::Tabdog, "TARIC", "primaria", {"6109100000"}, "UNISUPPL", "PZ"},
        {A::Tabdog, "TARICDES", "primaria", {"61", 1}, "Descrizione",
         "CAPITOLO 61 - INDUMENTI ED ACCESSORI DI ABBIGLIAMENTO, A MAGLIA"},
        {A::Tabdog, "TRIBUTI", "primaria", {"A00"}, "tipo", "D"},
        {A::Tabdog, "TRIBUTI", "primaria", {"405"}, "tipo", "I"},
        {A::Tabdog, "RESE", "primaria", {"EXW"}, "DAZIO3", "+F+E"},
        {A::Tabdog, "REGIMI", "primaria", {"40"}, "Descrizione", "IMMISSIONE IN LIBERA PRATICA E IN CONSUMO"},
        {A::Tabdog, "DOGANE", "primaria", {"279101"}, "Descrizione", "DOGANE MALPENSA"},
        {A::Tabdog, "UFFICIUSCITA", "primaria", {"GENOVA"}, "CODDOGANA", "261102"},
        {A::Tabdog, "AEROPORTI", "primaria", {"MXP"}, "NazIstat", "005"},
        {A::Tabdog, "AEROPORTI", "primaria", {"ITGOA"}, "Descrizione", "GENOVA"},
        {A::Tabdog, "PROVINCIE", "primaria", {"MI"}, "Descrizione", "MILANO"},
        {A::Tabdog, "LOCALITA", "primaria", {"MILANO", "20121"}, "LocProvincia", "MI"},
        {A::Tabdog, "TabellaAutorizzEDI", "primaria", {"DEMO", "AUT01"}, "unico", "S"},
        {A::Completo, "Clienti", "primaria", {1}, "CliNazione", "IT"},
        {A::Completo, "TabellaTipoColli", "PrimaryKey", {"CT"}, "TclDescrizioneLingua6", "CT"},
        {A::Completo, "TabellaOperatore", "PrimaryKey", {"OP1"}, "Opedichiarante", "IMP01"},
        {A::Dogana, "TabellaModelli", "primaria", {"I", "IMP01"}, "DicAutorizzazione", "AUT01"},
        {A::Dogana, "TabellaModelli", "primaria", {"E", "EXP01"}, "DicAutorizzazione", "AUT01"},
        {A::AbbPrt, "StampantiDogana", "primaria", {"SGEN"}, "PrtChiedi", "S"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.tabella) + " " + c.chiave.first().toString().toStdString());
        auto rs = az.db(c.archivio).openTable(QLatin1String(c.tabella));
        // The index is chosen before the seek, because the key values are read against its
        // columns.
        rs->setIndex(QLatin1String(c.indice));
        rs->seek(QStringLiteral("="), c.chiave);
        // ASSERT rather than EXPECT: without a matching row there is no current record to read the
        // column from, so the test ends here.
        ASSERT_FALSE(rs->noMatch());
        EXPECT_EQ(rs->field(QLatin1String(c.colonna)).toString().trimmed(), c.atteso.toString());
    }
}

// A customs office's name shows whole on the first line of box A, which
// holds 23 characters: the city is never cut off.
TEST_F(AziendaDemo, EveryCustomsOfficeFitsTheFirstLineOfBoxA) {
    Azienda az(percorsi().fileIni);
    auto rs = az.tabdog.openTable(QStringLiteral("DOGANE"));
    // Counts the rows visited, so that an empty table, for which the loop checks nothing, fails at
    // the end instead of passing.
    int uffici = 0;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext(), ++uffici)
        EXPECT_LE(rs->field(QStringLiteral("Descrizione")).toString().trimmed().size(), 23)
            << rs->field(QStringLiteral("Descrizione")).toString().toStdString();
    EXPECT_GT(uffici, 0);
}

// The customs rate of the main currencies is found by the system's rule: the
// latest rate row of the currency dated on or before the day.
TEST_F(AziendaDemo, MainCurrenciesHaveARateOnAnyDayOfTheDemo) {
    Azienda az(percorsi().fileIni);
    auto rs = az.tabdog.openTable(QStringLiteral("CAMBIDOGANALI"));
    rs->setIndex(QStringLiteral("primaria"));
    // The bounds are exclusive and wide enough for ordinary movements. They are in units of the
    // currency for one of the main one, as declarations divide by the rate: an amount of 1000 at
    // 1.25 is worth 800. A rate entered the wrong way round falls outside, the yen's for instance
    // near 0.006 instead of between 120 and 200.
    const struct {
        const char* valuta;
        double minimo, massimo;
    } casi[] = {{"US", 0.9, 1.4}, {"GB", 0.7, 1.0}, {"CH", 0.8, 1.1}, {"JP", 120, 200}, {"CN", 6.5, 9.0}};
    // The days run from 45658 to 47484. The last ones show that a day later than the newest rate
    // row still gets that row's rate.
    for (const double giornoRiferimento : {giorno(2025, 1, 1), giorno(2025, 7, 15), giorno(2026, 12, 31), giorno(2030, 1, 1)})
        for (const auto& c : casi) {
            SCOPED_TRACE(std::string(c.valuta) + " " + std::to_string(giornoRiferimento));
            // On the two-part key, "<=" finds the last entry not after (currency, day). When the
            // currency has no rate that early, the seek does not fail: it stops on whatever entry
            // comes before, which is why the next two checks are needed.
            rs->seek(QStringLiteral("<="), {QLatin1String(c.valuta), giornoRiferimento});
            ASSERT_FALSE(rs->noMatch());
            // Rules out a stop on another currency: in key order the entries of "CH" come just
            // before those of "CN".
            EXPECT_EQ(rs->field(QStringLiteral("CmbCodice")).toString(), QLatin1String(c.valuta));
            // Rules out the currency's own list row, dated 32874, which sorts before its real
            // rates and would satisfy the seek for any later day.
            EXPECT_GT(rs->field(QStringLiteral("CmbData")).toDouble(), 32874.0);
            const double tasso = rs->field(QStringLiteral("CmbCambio")).toDouble();
            EXPECT_GT(tasso, c.minimo);
            EXPECT_LT(tasso, c.massimo);
        }
}

// Rows that point at other tables point at rows that exist: a declaration
// typed with these codes passes the system's look-ups.
TEST_F(AziendaDemo, CodesPointAtExistingRows) {
    Azienda az(percorsi().fileIni);
    // Each query counts the rows that break a rule, so 0 is the good answer and `cosa` names the
    // broken rule on failure. The TARIC documents sit in four columns: the join with q repeats a
    // tariff row four times and the CASE takes one column per repeat. Chapter and heading are the
    // first two and four digits, so 6109100000 needs TARICDES rows for 61 and 6109. A DAZIO above
    // 100 is accepted only as the marker 9999.
    const struct {
        const char* cosa;
        const char* sql;
    } casi[] = {
        {"country currency without a list row",
         "SELECT COUNT(*) AS n FROM NAZIONI x WHERE x.ValutaCod <> 'EU' AND NOT EXISTS "
         "(SELECT 1 FROM CAMBIDOGANALI c WHERE c.CmbCodice = x.ValutaCod AND c.CmbData = 32874)"},
        {"currency list row of an unknown country",
         "SELECT COUNT(*) AS n FROM CAMBIDOGANALI c WHERE c.CmbData = 32874 AND NOT EXISTS "
         "(SELECT 1 FROM NAZIONI x WHERE x.CODICE = c.CmbNazione)"},
        {"rate of a currency no country uses, or not above 0",
         "SELECT COUNT(*) AS n FROM CAMBIDOGANALI c WHERE c.CmbData > 32874 AND (c.CmbCambio <= 0 OR NOT EXISTS "
         "(SELECT 1 FROM NAZIONI x WHERE x.ValutaCod = c.CmbCodice))"},
        {"country code not of three digits",
         "SELECT COUNT(*) AS n FROM NAZIONI WHERE length(CODICE) <> 3 OR CODICE GLOB '*[^0-9]*' "
         "OR length(CodiceISO) <> 2"},
        {"country document not in DOCUMENTI",
         "SELECT COUNT(*) AS n FROM NAZIONI x WHERE x.Documento <> '' AND NOT EXISTS "
         "(SELECT 1 FROM DOCUMENTI d WHERE d.CODICE = x.Documento)"},
        {"tariff code not of ten digits",
         "SELECT COUNT(*) AS n FROM TARIC WHERE length(CODICE) <> 10 OR CODICE GLOB '*[^0-9]*'"},
        {"tariff unit missing from UNISUPPL (the fiscal data join drops the code)",
         "SELECT COUNT(*) AS n FROM TARIC t WHERE NOT EXISTS (SELECT 1 FROM UNISUPPL u WHERE u.CODICE = t.UNISUPPL)"},
        {"tariff document not in CERTIFICATI",
         "SELECT COUNT(*) AS n FROM TARIC t, (SELECT 1 AS k UNION SELECT 2 UNION SELECT 3 UNION SELECT 4) q "
         "WHERE (CASE q.k WHEN 1 THEN t.DOCUM1S WHEN 2 THEN t.DOCUM1N WHEN 3 THEN t.DOCUM2S ELSE t.DOCUM2N END) <> '' "
         "AND NOT EXISTS (SELECT 1 FROM CERTIFICATI c WHERE c.CODICE = (CASE q.k WHEN 1 THEN t.DOCUM1S "
         "WHEN 2 THEN t.DOCUM1N WHEN 3 THEN t.DOCUM2S ELSE t.DOCUM2N END))"},
        {"tariff code without chapter and heading lines",
         "SELECT COUNT(*) AS n FROM TARIC t WHERE NOT EXISTS (SELECT 1 FROM TARICDES d WHERE d.CODICE = substr(t.CODICE, 1, 2)) "
         "OR NOT EXISTS (SELECT 1 FROM TARICDES d WHERE d.CODICE = substr(t.CODICE, 1, 4))"},
        {"tariff rate neither a percentage nor a marker",
         "SELECT COUNT(*) AS n FROM TARIC WHERE IVA NOT IN (4, 10, 22) OR (DAZIO < 0 OR (DAZIO > 100 AND DAZIO <> 9999))"},
        {"delivery term allowed in no state", "SELECT COUNT(*) AS n FROM RESE WHERE STATO NOT GLOB '[123]*'"},
        {"place in an unknown province",
         "SELECT COUNT(*) AS n FROM LOCALITA l WHERE NOT EXISTS (SELECT 1 FROM PROVINCIE p WHERE p.CODICE = l.LocProvincia)"},
        {"port or airport in an unknown country",
         "SELECT COUNT(*) AS n FROM AEROPORTI a WHERE NOT EXISTS (SELECT 1 FROM NAZIONI x WHERE x.CODICE = a.NazIstat)"},
        {"freight share of unknown places or out of key order",
         "SELECT COUNT(*) AS n FROM Percentuali p WHERE p.Codice1 > p.Codice2 "
         "OR NOT EXISTS (SELECT 1 FROM AEROPORTI a WHERE a.CODICE = p.Codice1) "
         "OR NOT EXISTS (SELECT 1 FROM AEROPORTI a WHERE a.CODICE = p.Codice2)"},
        {"client in an unknown province or country",
         "SELECT COUNT(*) AS n FROM Clienti c WHERE NOT EXISTS (SELECT 1 FROM PROVINCIE p WHERE p.CODICE = c.CliProvincia) "
         "OR NOT EXISTS (SELECT 1 FROM NAZIONI x WHERE x.CodiceISO = c.CliNazione)"},
        {"operator with an unknown office or a model of another flow",
         "SELECT COUNT(*) AS n FROM TabellaOperatore o WHERE NOT EXISTS (SELECT 1 FROM DOGANE d WHERE d.CODICE = o.Opedogana) "
         "OR NOT EXISTS (SELECT 1 FROM TabellaModelli m WHERE m.DicImEx = o.OpeIE AND m.DicCodice = o.Opedichiarante)"},
        {"catalogue model with an authorisation of no company row",
         "SELECT COUNT(*) AS n FROM TabellaModelli m WHERE m.DicAutorizzazione <> '' AND NOT EXISTS "
         "(SELECT 1 FROM TabellaAutorizzEDI a WHERE a.Ditta = 'DEMO' AND a.CODICE = m.DicAutorizzazione)"},
        {"catalogue model longer than the box-7 authorisation (5)",
         "SELECT COUNT(*) AS n FROM TabellaModelli WHERE length(DicAutorizzazione) > 5"},
    };
    // A query that returns no row gives -1 from conta and fails here as well.
    for (const auto& c : casi) EXPECT_EQ(az.conta(QLatin1String(c.sql)), 0) << c.cosa;
    // The office-of-entry modes are digits of TIPIMEZZO: checked here, as
    // SQL has no handy way to split the text.
    auto uffici = az.tabdog.openSnapshot(QStringLiteral("SELECT CODICE, MEZZI FROM UFFICIUSCITA"));
    auto mezzi = az.tabdog.openTable(QStringLiteral("TIPIMEZZO"));
    mezzi->setIndex(QStringLiteral("primaria"));
    // MEZZI is a text with one mode per character: "14" is looked up as "1" and then as "4". An
    // empty text asks for no look-up.
    for (; !uffici->eof(); uffici->moveNext())
        for (const QChar m : uffici->field(QStringLiteral("MEZZI")).toString().trimmed()) {
            // The character is made into a one-letter string, since the key of TIPIMEZZO is text.
            mezzi->seek(QStringLiteral("="), {QString(m)});
            EXPECT_FALSE(mezzi->noMatch()) << uffici->field(QStringLiteral("CODICE")).toString().toStdString();
        }
}

// The invented clients and authorisation holder carry identifiers that the
// system's own check accepts, so the quick client entry and the searches
// treat them as real ones.
TEST_F(AziendaDemo, InventedIdentifiersPassTheSystemsChecks) {
    Azienda az(percorsi().fileIni);
    int clienti = 0;
    // The loop counts the clients as it goes, so the check after it fails when the table is empty
    // or holds just one.
    for (auto rs = az.completo.openSnapshot(QStringLiteral("SELECT CliPartitaIva, CliCodiceFiscale FROM Clienti"));
         !rs->eof(); rs->moveNext(), ++clienti) {
        // ControllaPivaCf answers with a text, and the test takes an empty one as acceptance. Both
        // columns go through the same function, though one holds a VAT number and the other a tax
        // code.
        EXPECT_EQ(ControllaPivaCf(rs->field(QStringLiteral("CliPartitaIva")).toString()), QString());
        EXPECT_EQ(ControllaPivaCf(rs->field(QStringLiteral("CliCodiceFiscale")).toString()), QString());
    }
    EXPECT_GE(clienti, 2);
    auto aut = az.tabdog.openSnapshot(QStringLiteral("SELECT PiCf FROM TabellaAutorizzEDI"));
    // Stops before a field is read from an empty result; the check then looks at the first
    // holder's row.
    ASSERT_FALSE(aut->eof());
    EXPECT_EQ(ControllaPivaCf(aut->field(QStringLiteral("PiCf")).toString()), QString());
}

// Rows loaded from SQL text bypass the layer's checks: every text must still
// fit its declared width and be stored right-trimmed, every date be a number.
TEST_F(AziendaDemo, StoredValuesFollowTheSchema) {
    const PercorsiDemo p = percorsi();
    // Pairs the schema's name for each database with its file, so that the tables the schema lists
    // are looked for in the right place. The files are opened with SQLite directly, to see the
    // values as stored and not as the database layer hands them out.
    const QMap<schema::Archivio, QString> file = {{schema::Archivio::Dogana, p.dogana},
                                                  {schema::Archivio::Completo, p.completo},
                                                  {schema::Archivio::Tabdog, p.tabdog},
                                                  {schema::Archivio::AbbPrt, p.abbPrt}};
    // Captures the declared width: "VARCHAR(5)" gives "5". The anchors keep out any type with more
    // text around it.
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"), QRegularExpression::CaseInsensitiveOption);
    int colonneControllate = 0;
    for (auto it = file.cbegin(); it != file.cend(); ++it) {
        sqlite3* db = nullptr;
        // Read-only, so that this check cannot alter the company the other tests share.
        ASSERT_EQ(sqlite3_open_v2(it.value().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        // Returns the first column of the query's first row, or -1 when the statement cannot be
        // prepared or gives no row. As the callers expect 0, a mistake in the SQL shows up as a
        // failure and not as a clean count.
        auto valore = [db](const QString& sql) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
            const long n = st && sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
            sqlite3_finalize(st);
            return n;
        };
        // The table names come from the schema, while the columns and their types are read from
        // the file itself.
        for (const QString& tabella : schema::tabelle(it.key())) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(tabella).toUtf8().constData(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString colonna = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
                const QString tipo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
                const QString rif = QStringLiteral("\"%1\".\"%2\"").arg(tabella, colonna);
                const auto m = varchar.match(tipo);
                if (m.hasMatch()) {
                    ++colonneControllate;
                    // SQLite does not enforce the width in VARCHAR(n), so the query looks for
                    // values that break it. With VARCHAR(5), "AUT01" passes, while "AUT01 " is
                    // counted for its sixth character and its trailing space. The typeof test
                    // catches binary values. A NULL makes the comparisons NULL and is an allowed
                    // type, so it is not counted.
                    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE length(\"%2\") > %3 OR \"%2\" <> rtrim(\"%2\") "
                                                    "OR typeof(\"%2\") NOT IN ('text', 'null')")
                                         .arg(tabella, colonna, m.captured(1))),
                              0)
                        << rif.toStdString() << " " << tipo.toStdString();
                } else if (tipo.compare(QLatin1String("DATETIME"), Qt::CaseInsensitive) == 0) {
                    // A date written as text, such as '2025-01-01', cannot be turned into a number
                    // by the column's affinity. It stays text and is counted here.
                    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE typeof(\"%2\") NOT IN ('real', 'integer', 'null')")
                                         .arg(tabella, colonna)),
                              0)
                        << rif.toStdString();
                }
            }
            // Finalized before the database is closed: sqlite3_close refuses to close a connection
            // that still has open statements.
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    }
    // Keeps the test from passing without having looked at anything, as it would if the pattern
    // stopped matching the declared types.
    EXPECT_GT(colonneControllate, 100);
}

// The data folder's hand-off program gives the print file to the spooler raw,
// on the queue named by its second argument.
TEST_F(AziendaDemo, PrintHandOffPassesTheFileRawToTheNamedQueue) {
    // Holds a fake lp command and the record of its call, so the test needs no spooler and prints
    // nothing.
    vk::test::TempFolder bin;
    // The fake writes its arguments one per line into the file named by LP_ARGOMENTI. An argument
    // with a space stays on one line, so wrong splitting can be told apart from a right call.
    bin.write(QStringLiteral("lp"), "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$LP_ARGOMENTI\"\n");
    // A file made by write() has no execute right, and without it the shell would pass over this
    // lp and look further along PATH.
    QFile::setPermissions(bin.file(QStringLiteral("lp")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The fake's folder goes first, as the first match on PATH wins. The rest of PATH stays, so
    // the script still finds the shell's usual tools.
    env.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("LP_ARGOMENTI"), bin.file(QStringLiteral("argomenti")));
    proc.setProcessEnvironment(env);
    // The arguments go as a list, with no shell to split them. The space in the file name is
    // deliberate work for the script: left unquoted there, the name would reach lp as two
    // arguments.
    proc.start(percorsi().prtDog, {QStringLiteral("/tmp/bolla 1.prn"), QStringLiteral("Epson_LX")});
    // False also when the program could not be started, for example without its execute right, so
    // the exit code is read only after a real run.
    ASSERT_TRUE(proc.waitForFinished(10000));
    EXPECT_EQ(proc.exitCode(), 0);
    // The exact bytes fix both the options and their order: raw mode, the queue, then the file's
    // name in one piece.
    EXPECT_EQ(bin.read(QStringLiteral("argomenti")), QByteArray("-o\nraw\n-d\nEpson_LX\n/tmp/bolla 1.prn\n"));
}

// Maps the full path of each file that can be read to the SHA-256 of its content. Two maps of the
// same folder are equal only if no such file was added, removed or changed. Hidden files are
// included, so a leftover lock would show. Folders are not, so an empty one goes unnoticed.
QMap<QString, QByteArray> impronte(const QString& cartella) {
    QMap<QString, QByteArray> out;
    for (QDirIterator it(cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString f = it.next();
        QFile file(f);
        if (file.open(QIODevice::ReadOnly))
            out.insert(f, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return out;
}

TEST(AziendaDemoEsistente, ASecondCreationRefusesAndChangesNothing) {
    vk::test::TempFolder cartella;
    // The folder itself exists already and is empty, which the creation accepts: what it refuses
    // is a company's files, not the folder.
    ASSERT_TRUE(creaAziendaDemo(cartella.path()));
    const auto prima = impronte(cartella.path());
    QString errore;
    EXPECT_FALSE(creaAziendaDemo(cartella.path(), &errore));
    EXPECT_TRUE(errore.contains(QLatin1String("esiste"))) << errore.toStdString();
    // Comparing whole maps covers both the contents and any extra file the refused attempt might
    // have left.
    EXPECT_EQ(impronte(cartella.path()), prima);
}

// Any one file of a company already in the folder stops the creation before
// anything is written, and that file keeps its content.
TEST(AziendaDemoEsistente, AnyFileOfACompanyStopsTheCreation) {
    // Only the names matter here: the paths are worked out for a folder "/x" that need not exist,
    // and serve as patterns for the real folders below.
    const PercorsiDemo nomi = percorsiAziendaDemo(QStringLiteral("/x"));
    for (const QString& esistente : {nomi.fileIni, nomi.tabdog, nomi.dogana, nomi.completo, nomi.abbPrt, nomi.prtDog}) {
        // Drops the three characters of "/x/": "/x/dati/tabdog.mdb" becomes "dati/tabdog.mdb".
        const QString relativo = esistente.mid(3);
        SCOPED_TRACE(relativo.toStdString());
        // A new folder in each round, so the planted file is the only thing the creation can
        // object to.
        vk::test::TempFolder cartella;
        cartella.write(relativo, "di un'altra azienda");
        QString errore;
        EXPECT_FALSE(creaAziendaDemo(cartella.path(), &errore));
        // The message has to name the file found, so the user can tell what is in the way.
        EXPECT_TRUE(errore.contains(relativo)) << errore.toStdString();
        EXPECT_EQ(cartella.read(relativo), QByteArray("di un'altra azienda"));
        const auto dopo = impronte(cartella.path());
        // The single entry is the planted file, so the creation wrote none of the others before
        // refusing.
        EXPECT_EQ(dopo.size(), 1);
    }
}

}  // namespace

// A company is its owner's and its group's only: any other account of the
// machine can neither read its declarations nor hold locks that stall its
// writers. The program makes it under the usual umask 022; then the files
// the layer makes beside the databases as the operators work (a journal, the
// writers' turn, a running program's liveness file) and a settings write
// keep to the same rule.
TEST(AziendaDemoPermessi, FoldersAndFilesAreForTheOwnerAndTheGroupOnly) {
    vk::test::TempFolder cartella;
    // Two levels that do not exist yet, so the rights of the parent folder the program makes on
    // its way are tested too.
    const QString radice = cartella.file(QStringLiteral("ufficio/demo"));
    // The child process inherits this mask, and the files this process makes later are under it as
    // well. It takes the write right from the group: 0770 would become 0750 and 0660 would become
    // 0640. The modes expected below therefore hold only if the rights are set in spite of the
    // mask. The old mask is kept, to be put back at the end.
    const mode_t maschera = ::umask(022);
    QProcess demo;
    demo.start(QStringLiteral(VORKAN_DEMO_PROGRAM), {radice});
    const bool finito = demo.waitForFinished(120000);
    // `finito` comes first, so the exit code is not asked of a process that is still running or
    // never started.
    ASSERT_TRUE(finito && demo.exitCode() == 0) << demo.readAllStandardError().toStdString();
    // Gives the permission bits without the file type, so a folder's 040770 reads as 0770. The
    // special bits are kept by 07777, so a stray one fails the comparison. lstat looks at a link
    // itself and not at its target. A missing path gives -1, which equals no mode.
    auto modo = [](const QString& p) {
        struct stat st {};
        return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    EXPECT_EQ(modo(cartella.file(QStringLiteral("ufficio"))), 0770);
    int cartelle = 0, file = 0;
    // Hidden entries are asked for explicitly, so that leftovers starting with a dot are held to
    // the same modes.
    for (QDirIterator it(radice, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString p = it.next();
        const QString nome = QDir(radice).relativeFilePath(p);
        if (QFileInfo(p).isDir()) {
            ++cartelle;
            EXPECT_EQ(modo(p), 0770) << nome.toStdString();
        } else {
            ++file;
            // The hand-off script has to be executable; the other files are data, readable and
            // writable by owner and group.
            EXPECT_EQ(modo(p), nome.endsWith(QLatin1String(".BAT")) ? 0770 : 0660) << nome.toStdString();
        }
    }
    // The iterator returns what lies below the root but not the root, so it is checked apart.
    EXPECT_EQ(modo(radice), 0770);
    // With the file count after it, shows that the loop did visit a company: six files are what a
    // creation makes.
    EXPECT_GE(cartelle, 4);
    EXPECT_GE(file, 6);

    const PercorsiDemo p = percorsiAziendaDemo(radice);
    {
        Azienda a(p.fileIni);
        const QString dati = QFileInfo(p.dogana).path();
        // A write transaction: its journal and the turn's file.
        vk::db::Transaction t(a.ws, {a.dogana});
        // Sets the key to itself: no value changes, but SQLite still treats it as a write and
        // opens its journal, which exists only while the transaction is under way.
        a.dogana.execute(QStringLiteral("UPDATE ModelloBase SET BolKey = BolKey"));
        EXPECT_EQ(modo(p.dogana + QStringLiteral("-journal")), 0660);
        EXPECT_EQ(modo(dati + QStringLiteral("/.vorkan-write.lock")), 0660);
        // Ends the transaction before the next part, which needs an edit made outside of one.
        t.rollback();
        // A row put into edit outside a transaction: this program's liveness
        // file, which the group reads and nobody but its owner may lock.
        auto rs = a.tabdog.openTable(QStringLiteral("NAZIONI"));
        ASSERT_FALSE(rs->eof());
        rs->edit();
        // The name starts with a dot, so the listing needs QDir::Hidden. The pattern ends in
        // ".live" and so leaves out the write lock checked above.
        const QStringList vive = QDir(QFileInfo(p.tabdog).path()).entryList({QStringLiteral(".vorkan-*.live")}, QDir::Hidden | QDir::Files);
        // Exactly one, as this is the only program with a row in edit here; it also guards the
        // vive[0] that follows.
        ASSERT_EQ(vive.size(), 1);
        EXPECT_EQ(modo(QFileInfo(p.tabdog).path() + QLatin1Char('/') + vive[0]), 0640);
        // Drops the edit, so the row stays as it was.
        rs->cancelUpdate();
    }
    // A settings write replaces the file and keeps its rights.
    ASSERT_TRUE(vk::writeIniValue(p.fileIni, QStringLiteral("BASE"), QStringLiteral("PROVA"), QStringLiteral("1")));
    // A file newly created under the mask 022 would normally come out as 0644, so 0660 shows that
    // the replacement was given the old file's rights.
    EXPECT_EQ(modo(p.fileIni), 0660);
    ::umask(maschera);
}

// Each declaration is a whole import, valued, liquidated and squared: every
// article has its value, statistical value and tax lines, and the header's
// totals are the sums of its articles.
TEST_F(AziendaDemo, DeclarationsAreValuedLiquidatedAndSquared) {
    Azienda a(percorsi().fileIni);
    // Joins an article to its tax row by declaration key and article number, so the amounts of
    // both can be compared on one line.
    auto articoli = a.dogana.openSnapshot(QStringLiteral(
        "SELECT a.BolBaseRif, a.Bol32Articolo, a.Bol31Descrizione1, a.Bol35Lordo, a.Bol38Netto, a.BolANFatImp, a.BolANFatCmb, "
        "a.Bol42PrezzoArticolo, a.Bol46ValoreStatistico, t.Bol47Imponibile2, t.Bol47Importo2, t.Bol47TotaleImp "
        "FROM ModelloArticoli a JOIN ModelloTributi t ON t.BolBaseRif = a.BolBaseRif AND t.Bol32Articolo = a.Bol32Articolo"));
    int righe = 0;
    for (; !articoli->eof(); articoli->moveNext(), ++righe) {
        const auto v = [&](const char* c) { return articoli->field(QLatin1String(c)).toDouble(); };
        // Names the declaration and the article in a failure, "2/1" for the first article of
        // declaration 2.
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(v("BolBaseRif")).arg(v("Bol32Articolo")).toStdString());
        EXPECT_FALSE(articoli->field(QStringLiteral("Bol31Descrizione1")).toString().trimmed().isEmpty());
        EXPECT_GT(v("Bol38Netto"), 0);
        EXPECT_GT(v("Bol35Lordo"), v("Bol38Netto"));
        // The rate is the divisor of the next check, so it has to be above 0.
        EXPECT_GT(v("BolANFatCmb"), 0);
        // Box 42 is the invoice at its rate; the VAT is charged on it (and the duty).
        EXPECT_NEAR(v("Bol42PrezzoArticolo"), v("BolANFatImp") / v("BolANFatCmb"), 0.006);
        EXPECT_EQ(v("Bol46ValoreStatistico"), v("Bol42PrezzoArticolo"));
        // The VAT base is the price plus any duty, so it can equal the price when there is none
        // but cannot be below it.
        EXPECT_GE(v("Bol47Imponibile2"), v("Bol42PrezzoArticolo"));
        // Amounts are rounded to the cent, so they may be off by up to 0.005; 0.006 leaves a
        // little for floating point. A base of 123.45 gives 27.159, stored as 27.16, which is
        // 0.001 away.
        EXPECT_NEAR(v("Bol47Importo2"), v("Bol47Imponibile2") * 0.22, 0.006);
        EXPECT_GE(v("Bol47TotaleImp"), v("Bol47Importo2"));
    }
    EXPECT_GE(righe, 3);
    // For each import declaration, reads the totals kept in its header beside the same totals
    // worked out afresh from its articles and tax rows. The subqueries tie the rows to the header
    // by BolKey.
    auto modelli = a.dogana.openSnapshot(QStringLiteral(
        "SELECT b.BolKey, b.Bol05Articoli, b.BolTotaleLordo, b.BolTotaleNetto, b.Bol06TotaleColli, b.Bol22ImportoFatturato, "
        "b.BolTotQuadrLordo, b.BolTotQuadrFatt, b.BolTotaleImp, "
        "(SELECT count(*) FROM ModelloArticoli a WHERE a.BolBaseRif = b.BolKey) AS articoli, "
        "(SELECT sum(Bol35Lordo) FROM ModelloArticoli a WHERE a.BolBaseRif = b.BolKey) AS lordo, "
        "(SELECT sum(Bol38Netto) FROM ModelloArticoli a WHERE a.BolBaseRif = b.BolKey) AS netto, "
        "(SELECT sum(BolQtaColli1) FROM ModelloArticoli a WHERE a.BolBaseRif = b.BolKey) AS colli, "
        "(SELECT sum(BolANFatImp) FROM ModelloArticoli a WHERE a.BolBaseRif = b.BolKey) AS fattura, "
        "(SELECT sum(Bol47TotaleImp) FROM ModelloTributi t WHERE t.BolBaseRif = b.BolKey) AS tributi "
        "FROM ModelloBase b WHERE b.BolImEx = 'I'"));
    int dichiarazioni = 0;
    for (; !modelli->eof(); modelli->moveNext(), ++dichiarazioni) {
        const auto v = [&](const char* c) { return modelli->field(QLatin1String(c)).toDouble(); };
        SCOPED_TRACE(v("BolKey"));
        EXPECT_EQ(v("Bol05Articoli"), v("articoli"));
        // Above 0, so that the equality that follows cannot hold merely because both sides are
        // empty.
        EXPECT_GT(v("BolTotaleLordo"), 0);
        // EXPECT_DOUBLE_EQ allows a few units in the last binary place: sums of decimal weights
        // taken in another order may differ by that much.
        EXPECT_DOUBLE_EQ(v("BolTotaleLordo"), v("lordo"));
        EXPECT_DOUBLE_EQ(v("BolTotQuadrLordo"), v("lordo"));
        EXPECT_DOUBLE_EQ(v("BolTotaleNetto"), v("netto"));
        EXPECT_EQ(v("Bol06TotaleColli"), v("colli"));
        EXPECT_DOUBLE_EQ(v("Bol22ImportoFatturato"), v("fattura"));
        EXPECT_DOUBLE_EQ(v("BolTotQuadrFatt"), v("fattura"));
        EXPECT_NEAR(v("BolTotaleImp"), v("tributi"), 0.006);
        EXPECT_GT(v("BolTotaleImp"), 0);
    }
    EXPECT_GE(dichiarazioni, 3);
}

namespace {

// What a run of the program leaves to check: its exit code and what it wrote to standard error.
// The code stays -1 unless the run ended by itself, so a crash cannot be taken for a refusal with
// a code of its own.
struct Esito {
    int codice = -1;
    QString errori;
};

// vorkan-demo run as an office runs it, with these arguments.
Esito vorkanDemo(const QStringList& argomenti) {
    QProcess demo;
    demo.start(QStringLiteral(VORKAN_DEMO_PROGRAM), argomenti);
    Esito e;
    // Waits up to two minutes. A program that does not start, runs over the time or crashes leaves
    // the code at -1.
    if (demo.waitForFinished(120000) && demo.exitStatus() == QProcess::NormalExit) e.codice = demo.exitCode();
    e.errori = QString::fromUtf8(demo.readAllStandardError());
    return e;
}

}  // namespace

// A large demo company: the demo's own company, whole, with N generated
// declarations of its import model besides its own, keyed after them, each
// with its 3 articles, half with an outcome; opened as the start-up opens
// it, from its settings file.
TEST(AziendaDemoGrande, HoldsTheDemosCompanyAndTheGeneratedDeclarations) {
    vk::test::TempFolder cartella;
    const QString radice = cartella.file(QStringLiteral("grande"));
    // 250 declarations on top of the demo's own three, so the keys run from 1 to 253 and the
    // generated ones start at 4.
    const Esito e = vorkanDemo({QStringLiteral("--dichiarazioni"), QStringLiteral("250"), radice});
    ASSERT_EQ(e.codice, 0) << e.errori.toStdString();
    const PercorsiDemo p = percorsiAziendaDemo(radice);
    for (const QString& f : {p.fileIni, p.dogana, p.completo, p.tabdog, p.abbPrt, p.prtDog})
        EXPECT_TRUE(QFileInfo(f).isFile()) << f.toStdString();
    Azienda a(p.fileIni);
    // Counts in the declarations' database. An aggregate without GROUP BY gives exactly one row,
    // so the field is read without asking for the end first.
    const auto conta = [&](const char* sql) {
        auto rs = a.dogana.openSnapshot(QLatin1String(sql));
        return rs->field(QStringLiteral("n")).toLongLong();
    };
    // The figures follow from the 250: 3 articles each make 750, and half with an outcome make
    // 125. 253 distinct keys between 1 and 253 mean no gap and no duplicate. The MRN is the key
    // padded to 14 digits, 26IT00000000000004 for key 4. The join with the catalogue must find
    // exactly one model per declaration, or the count would move from 250. The last query sets no
    // limit on the key, so it looks at the demo's own declarations too.
    const struct {
        const char* cosa;
        const char* sql;
        long long atteso;
    } casi[] = {
        {"declarations, keyed 1 to 253", "SELECT count(DISTINCT BolKey) AS n FROM ModelloBase WHERE BolKey BETWEEN 1 AND 253", 253},
        {"the demo's own, valued", "SELECT count(*) AS n FROM ModelloBase WHERE BolKey <= 3 AND BolTotaleImp > 0", 3},
        {"generated, of a model of the catalogue in its flow",
         "SELECT count(*) AS n FROM ModelloBase b JOIN TabellaModelli m ON m.DicImEx = b.BolImEx AND m.DicCodice = b.BolDichiarante "
         "WHERE b.BolKey > 3",
         250},
        {"their articles", "SELECT count(*) AS n FROM ModelloArticoli WHERE BolBaseRif > 3", 750},
        {"articles of a declaration that is not there",
         "SELECT count(*) AS n FROM ModelloArticoli a WHERE NOT EXISTS (SELECT 1 FROM ModelloBase b WHERE b.BolKey = a.BolBaseRif)", 0},
        {"their outcomes, each with the MRN of its key",
         "SELECT count(*) AS n FROM BollaEsito WHERE BolBaseRif > 3 AND BolEdiMRN = printf('26IT%014d', BolBaseRif)", 125},
        {"at the customs office of a third", "SELECT count(*) AS n FROM ModelloBase WHERE BolSezioneDoganale = '279101'", 83},
    };
    for (const auto& c : casi) EXPECT_EQ(conta(c.sql), c.atteso) << c.cosa;
}

// What cannot be made is refused before anything is: a count that is no
// number above 0 with the usage, generated declarations on a server (they
// are written by the files' own statements) with why; the folder stays
// empty.
TEST(AziendaDemoGrande, WhatCannotBeMadeIsRefusedAndNothingIsMade) {
    // Two kinds of refusal, told apart by the exit code: 2 for a command line that is not
    // understood, answered with the usage, and 1 for one that is understood but cannot be carried
    // out, answered with the reason.
    const struct {
        QStringList argomenti;
        int codice;
        const char* parole;
    } casi[] = {
        {{QStringLiteral("--dichiarazioni"), QStringLiteral("0")}, 2, "Uso: vorkan-demo"},
        {{QStringLiteral("--dichiarazioni"), QStringLiteral("mille")}, 2, "Uso: vorkan-demo"},
        {{QStringLiteral("--dichiarazioni")}, 2, "Uso: vorkan-demo"},
        {{QStringLiteral("--server"), QStringLiteral("host=/nessuno dbname=ditta"), QStringLiteral("--dichiarazioni"),
          QStringLiteral("5")},
         1,
         "solo a un'azienda sui file"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.argomenti.join(QLatin1Char(' ')).toStdString());
        // Made anew for each case, so that something left by one cannot be blamed on the next.
        vk::test::TempFolder cartella;
        // The folder goes last. In the case without a count, its path therefore lands right after
        // --dichiarazioni, in the place where the number belongs, and must not be taken for one.
        const Esito e = vorkanDemo(c.argomenti + QStringList{cartella.file(QStringLiteral("grande"))});
        EXPECT_EQ(e.codice, c.codice);
        EXPECT_TRUE(e.errori.contains(QString::fromUtf8(c.parole))) << e.errori.toStdString();
        // Checks the parent folder, so not even an empty "grande" may have been made before the
        // refusal.
        EXPECT_TRUE(QDir(cartella.path()).isEmpty());
    }
}
