// The declarations of the maintenance engine, each on a small screen made of
// a description alone: option groups, tick boxes (a column of their own and
// one character of a composed column), combos (given lines and a look-up
// table's codes), grid cells and framed groups, a key of two parts with a
// description filled by a look-up, the hand-back to the caller, fixed
// values, a fixed first key part, and the engine's rules on every screen.
#include "reference/maintenance/manutenzione_tabella.h"

#include "data/stato_dati.h"
#include "platform/ui/keys.h"
#include "tests/data/company_fixture.h"
#include "tests/reference/valore_sql.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::vbNo;
using vk::vbOK;
using vk::vbYes;

namespace {

// The delivery terms kept by a screen that uses every kind of control.
DescrizioneTabella descrizioneRese() {
    // Several columns are composed or shared, and the tests rely on it. NOLI1 joins the letters of
    // three ticks, so "NE" means the first and third are set. NOLI2 joins the N of chkN2 with the
    // value of optC7, where SI adds nothing and NO adds "E". The fixed DAZIO2 is written at every
    // save, DAZIO3 on an insert only. Changing a letter or a declaration's position also changes
    // the expected strings and the indices given to scelta().
    return DescrizioneTabella{
        .nomeForm = QStringLiteral("ProvaRese"),
        .tabella = QStringLiteral("RESE"),
        .larghezzaChiave = 3,
        .campi = {{.numero = 1, .colonna = QStringLiteral("Descrizione"), .etichetta = QStringLiteral("Descrizione"),
                   .lunghezza = 80, .larghezza = 4000, .erroreVuoto = QStringLiteral("INDICARE LA DESCRIZIONE")},
                  {.numero = 2, .colonna = QStringLiteral("RIQ121"), .etichetta = QStringLiteral("Riq. 12"), .lunghezza = 6,
                   .cella = {.colonna = 1, .riga = 1}},
                  {.numero = 3, .colonna = QStringLiteral("RIQ461"), .etichetta = QStringLiteral("Riq. 46"), .lunghezza = 8,
                   .cella = {.colonna = 3, .riga = 1},
                   .lista = {.righe = [] { return QStringList{"AB-PRIMA", "CD-SECONDA"}; }, .larghezzaCodice = 2}}},
        .ricercaPerPrefisso = true,
        .titoloConsulta = QStringLiteral("GESTIONE RESE"),
        .titoloInserimento = QStringLiteral("INSERIMENTO RESA"),
        .titoloVariazione = QStringLiteral("VARIAZIONE RESA"),
        .codiceVuoto = QStringLiteral("INDICARE UN CODICE DI RESA"),
        .domandaInserimento = QStringLiteral("RESA INESISTENTE: INSERISCI"),
        .domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELLA RESA"),
        .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA RESE"),
        .contestoAggiornamento = QStringLiteral("RESA "),
        .contestoConChiave = true,
        .riquadri = {{.nome = QStringLiteral("Frame1"), .indice = 0, .didascalia = QStringLiteral("Noli"),
                      .cella = {.colonna = 0, .riga = 2, .colonne = 4, .righe = 2}}},
        .opzioni = {{.nome = QStringLiteral("optDazio"),
                     .colonna = QStringLiteral("DAZIO1"),
                     .opzioni = {{.didascalia = QStringLiteral("Base A"), .valore = QStringLiteral("A")},
                                 {.didascalia = QStringLiteral("Base B"), .valore = QStringLiteral("B")}},
                     .nessuna = QStringLiteral(""),
                     .riquadro = {.nome = QStringLiteral("Frame2"), .didascalia = QStringLiteral("Dazio"),
                                  .cella = {.colonna = 0, .riga = 4, .colonne = 2, .righe = 2}}},
                    {.nome = QStringLiteral("optC7"),
                     .colonna = QStringLiteral("NOLI2"),
                     .opzioni = {{.didascalia = QStringLiteral("SI"), .valore = QStringLiteral("")},
                                 {.didascalia = QStringLiteral("NO"), .valore = QStringLiteral("E")}},
                     .predefinita = 0,
                     .inColonnaComposta = true,
                     .riquadro = {.nome = QStringLiteral("Frame3"), .didascalia = QStringLiteral("C7"),
                                  .cella = {.colonna = 2, .riga = 4, .colonne = 2, .righe = 2}}}},
        .spunte = {{.nome = QStringLiteral("chkNoli"), .indice = 0, .didascalia = QStringLiteral("N"),
                    .colonna = QStringLiteral("NOLI1"), .carattere = QLatin1Char('N'), .cella = {.colonna = 0, .riga = 0},
                    .riquadro = QStringLiteral("Frame1")},
                   {.nome = QStringLiteral("chkNoli"), .indice = 1, .didascalia = QStringLiteral("C"),
                    .colonna = QStringLiteral("NOLI1"), .carattere = QLatin1Char('C'), .cella = {.colonna = 1, .riga = 0},
                    .riquadro = QStringLiteral("Frame1")},
                   {.nome = QStringLiteral("chkNoli"), .indice = 2, .didascalia = QStringLiteral("E"),
                    .colonna = QStringLiteral("NOLI1"), .carattere = QLatin1Char('E'), .cella = {.colonna = 2, .riga = 0},
                    .riquadro = QStringLiteral("Frame1")},
                   {.nome = QStringLiteral("chkN2"), .didascalia = QStringLiteral("N2"), .colonna = QStringLiteral("NOLI2"),
                    .carattere = QLatin1Char('N'), .cella = {.colonna = 0, .riga = 1}, .riquadro = QStringLiteral("Frame1")},
                   {.nome = QStringLiteral("chkIva"), .didascalia = QStringLiteral("IVA 2"), .colonna = QStringLiteral("IVA2"),
                    .vero = QStringLiteral("S"), .falso = QStringLiteral("N"), .cella = {.colonna = 4, .riga = 0},
                    .grassettoSeSpuntata = true, .coloreSpuntata = 0x0040C0, .coloreNonSpuntata = 0x00C000, .tabDopoCampo = 0}},
        .combo = {{.nome = QStringLiteral("cmbTipo"),
                   .etichetta = QStringLiteral("Tipo"),
                   .colonna = QStringLiteral("IVA1"),
                   .voci = {{.testo = QStringLiteral(" Dazio  D")}, {.testo = QStringLiteral(" IVA    I")}},
                   .primaVoceVuota = true,
                   .valore = ValoreCombo::UltimoCarattere,
                   .cella = {.colonna = 1, .riga = 6, .colonne = 2}},
                  {.nome = QStringLiteral("Combo1"),
                   .etichetta = QStringLiteral("Documento"),
                   .colonna = QStringLiteral("IVA3"),
                   .tabellaVoci = QStringLiteral("DOCUMENTI"),
                   .primaVoceVuota = true,
                   .modificabile = true,
                   .cella = {.colonna = 4, .riga = 6, .colonne = 2}}},
        .fissi = {{.colonna = QStringLiteral("DAZIO2"), .valore = QStringLiteral("SEMPRE")},
                  {.colonna = QStringLiteral("DAZIO3"), .valore = QStringLiteral("NUOVA"), .soloInserimento = true}},
    };
}

// The places: a key of place and postcode, a province described by its
// look-up, the hand-back of the three, a company-less fixed region.
DescrizioneTabella descrizioneLocalita() {
    // Field 1 is the second part of the key, so a row is found by place and postcode together. In
    // the hand-back, campo 0 stands for the key box and the other numbers for the fields. The
    // destinations are pointers to global strings, which must outlive the form. The province is
    // handed back but does not count as a preset, so a value left in it does not make the form
    // open as preset.
    return DescrizioneTabella{
        .nomeForm = QStringLiteral("ProvaLocalita"),
        .tabella = QStringLiteral("LOCALITA"),
        .colonnaChiave = QStringLiteral("LocLocalita"),
        .larghezzaChiave = 20,
        .campi = {{.numero = 1, .colonna = QStringLiteral("LocCAP"), .etichetta = QStringLiteral("C.A.P."), .lunghezza = 5,
                   .classe = vk::fields::KeyClass::Digits},
                  {.numero = 2, .colonna = QStringLiteral("LocProvincia"), .etichetta = QStringLiteral("Provincia"),
                   .lunghezza = 2, .tabellaRicerca = QStringLiteral("PROVINCIE"), .descrizioneAccanto = QStringLiteral("DesProv"),
                   .erroreCodice = QStringLiteral("PROVINCIA INESISTENTE"), .codiceObbligatorio = true}},
        .campoSecondaChiave = 1,
        .titoloConsulta = QStringLiteral("GESTIONE LOCALITA"),
        .titoloInserimento = QStringLiteral("INSERIMENTO LOCALITA"),
        .titoloVariazione = QStringLiteral("VARIAZIONE LOCALITA"),
        .codiceVuoto = QStringLiteral("INDICARE UNA LOCALITA'"),
        .domandaInserimento = QStringLiteral("LOCALITA' INESISTENTE: INSERISCI"),
        .domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE"),
        .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA LOCALITA'"),
        .contestoAggiornamento = QStringLiteral("LOCALITA' "),
        .contestoConChiave = true,
        .fissi = {{.colonna = QStringLiteral("LocRegione"), .valore = QStringLiteral("LAZ"), .soloInserimento = true}},
        .consegna = {.valori = {{.destinazione = &stato::ricerca.LocalitaScelta, .campo = 0},
                                {.destinazione = &stato::ricerca.CapScelto, .campo = 1},
                                {.destinazione = &stato::ricerca.ProvinciaScelta, .campo = 2, .preimposta = false}},
                     .preimpostaDalChiamante = true,
                     .chiudeSePreimpostato = true,
                     .vuotaSenzaConferma = true},
    };
}

// The authorisations of one company among several: a fixed first key part
// and a one-character combo.
QString dittaProva = QStringLiteral("D1");
DescrizioneTabella descrizioneAutorizzazioni() {
    // The company is given as a function that reads dittaProva when called, not as a copy taken
    // here. The combo has no name of its own and the tests reach it as "Combo1". Its default line
    // is 1, "S", which is also what a row with a null column shows.
    return DescrizioneTabella{
        .nomeForm = QStringLiteral("ProvaAutorizzazioni"),
        .tabella = QStringLiteral("TabellaAutorizzEDI"),
        .campi = {{.numero = 1, .colonna = QStringLiteral("Descrizione"), .etichetta = QStringLiteral("Descrizione"),
                   .lunghezza = 40}},
        .chiaveFissa = {.colonna = QStringLiteral("Ditta"), .valore = [] { return dittaProva; }},
        .titoloConsulta = QStringLiteral("GESTIONE AUTORIZZAZIONI"),
        .titoloInserimento = QStringLiteral("INSERIMENTO AUTORIZZAZIONI"),
        .titoloVariazione = QStringLiteral("VARIAZIONE AUTORIZZAZIONI"),
        .codiceVuoto = QStringLiteral("INDICARE UN CODICE"),
        .domandaInserimento = QStringLiteral("AUTORIZZAZIONE INESISTENTE: INSERISCI"),
        .domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELL'AUTORIZZAZIONE"),
        .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA AUTORIZZAZIONI"),
        .contestoAggiornamento = QStringLiteral("AUTORIZZAZIONE "),
        .listaCodici = true,
        .larghezzaLista = 6,
        .combo = {{.etichetta = QStringLiteral("Unico"),
                   .colonna = QStringLiteral("unico"),
                   .voci = {{.testo = QStringLiteral("N")}, {.testo = QStringLiteral("S")}},
                   .valore = ValoreCombo::PrimoCarattere,
                   .predefinita = 1,
                   .cella = {.colonna = 3, .riga = 0}}},
    };
}

// The package types: one option group stored in two flags (and deciding a
// third), through the screen's own binding, and told of every change.
std::vector<int> cambiColli;
DescrizioneTabella descrizioneColli() {
    // The reading function below captures this helper by value, because the returned description
    // lives on after this function's locals are gone.
    const auto vero = [](const vk::db::Recordset& rs, const char* colonna) {
        return rs.field(QLatin1String(colonna)).toBool();
    };
    return DescrizioneTabella{
        .nomeForm = QStringLiteral("ProvaColli"),
        .tabella = QStringLiteral("TabellaTipoColli"),
        .archivio = ArchivioManutenzione::Anagrafica,
        .indice = QStringLiteral("PrimaryKey"),
        .colonnaChiave = QStringLiteral("TclCodice"),
        .larghezzaChiave = 5,
        .campi = {{.numero = 1, .colonna = QStringLiteral("TclDescrizioneLingua1"), .etichetta = QStringLiteral("Descrizione"),
                   .lunghezza = 30}},
        .titoloConsulta = QStringLiteral("GESTIONE COLLI"),
        .titoloInserimento = QStringLiteral("INSERIMENTO COLLI"),
        .titoloVariazione = QStringLiteral("VARIAZIONE COLLI"),
        .codiceVuoto = QStringLiteral("INDICARE UN CODICE"),
        .domandaInserimento = QStringLiteral("TIPO COLLO INESISTENTE: INSERISCI"),
        .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA COLLI"),
        .contestoAggiornamento = QStringLiteral("COLLI"),
        .opzioni = {{.nome = QStringLiteral("Option1"),
                     .opzioni = {{.didascalia = QStringLiteral("Imballata")},
                                 {.didascalia = QStringLiteral("Non imballata")},
                                 {.didascalia = QStringLiteral("Rinfusa")}},
                     .predefinita = 0,
                     .riquadro = {.nome = QStringLiteral("Frame1"), .didascalia = QStringLiteral("Tipo Imballo"),
                                  .cella = {.colonna = 0, .riga = 1, .colonne = 4}},
                     .leggi = [vero](const vk::db::Recordset& rs) {
                         // The order of the tests decides a row with both flags set: TclPalette is
                         // asked first, so 1 and 1 give choice 1. With neither flag the choice is
                         // 0, the same as the default.
                         return vero(rs, "TclPalette") ? 1 : vero(rs, "TclContainer") ? 2 : 0;
                     },
                     .scrivi = [](vk::db::Recordset& rs, int scelta) {
                         // All three flags are written whatever the choice, so that leaving an
                         // option also clears its flag. Going from choice 2 to choice 0 turns
                         // TclContainer from true to false; writing only the true ones would leave
                         // the old flag in the row.
                         rs.setField(QStringLiteral("TclPalette"), scelta == 1);
                         rs.setField(QStringLiteral("TclContainer"), scelta == 2);
                         // This flag follows from the choice and is never read back: choices 1 and
                         // 2 set it, choice 0 clears it.
                         rs.setField(QStringLiteral("TclAmmessoZeroValore"), scelta == 1 || scelta == 2);
                     },
                     .cambiata = [](int scelta) { cambiColli.push_back(scelta); }}},
        .fissi = {{.colonna = QStringLiteral("TclCassaMobile"), .valore = false}},
    };
}

class DichiarazioniTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The three codes begin with one another, which the key tests need. Row 1 fills every
        // column listed here, row 10 leaves all but the description null, and row 100 holds values
        // that no declared option or combo line has: X, Z and ZZ.
        ditta.sql("INSERT INTO RESE (CODICE, Descrizione, NOLI1, NOLI2, DAZIO1, IVA1, IVA2, IVA3, RIQ121, RIQ461, DAZIO2) VALUES "
                  "('1', 'UNO', 'NE', 'NE', 'B', 'I', 'S', 'C4', 'R12', 'R46', 'VECCHIO'), "
                  "('10', 'DIECI', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                  "('100', 'CENTO', 'C', '', 'X', 'Z', 'N', 'ZZ', '', '', '')");
        // C4 goes in before A1 on purpose: the combo must list them in key order, and insertion
        // order would give the opposite.
        ditta.sql("INSERT INTO DOCUMENTI (CODICE, Descrizione) VALUES ('C4', 'QUARTO'), ('A1', 'PRIMO')");
        ditta.sql("INSERT INTO PROVINCIE (CODICE, Descrizione) VALUES ('RM', 'ROMA'), ('GE', 'GENOVA')");
        // The higher postcode of ROMA is inserted first, so finding 00100 by the place alone shows
        // that the key order decides and not the order of insertion.
        ditta.sql("INSERT INTO LOCALITA (LocLocalita, LocCAP, LocProvincia, LocRegione) VALUES "
                  "('ROMA', '00118', 'RM', 'LAZ'), ('ROMA', '00100', 'RM', 'LAZ'), ('GENOVA', '16100', 'GE', 'LIG')");
        // Code A1 exists for both companies and C3 for D2 only. A form that ignored the fixed key
        // part would count four rows and would find C3 instead of offering to insert it.
        ditta.sql("INSERT INTO TabellaAutorizzEDI (Ditta, CODICE, Descrizione, unico) VALUES "
                  "('D1', 'A1', 'PRIMA', 'N'), ('D1', 'B2', 'SECONDA', NULL), ('D2', 'A1', 'ALTRA DITTA', 'N'), "
                  "('D2', 'C3', 'ALTRA', 'S')");
        // These globals serve both as presets read when a form opens and as the place where its
        // choice is handed back. Without clearing them, one test's result would become the next
        // test's preset.
        stato::ricerca.CodiceRicerca.clear();
        stato::ricerca.CapScelto.clear();
        stato::ricerca.LocalitaScelta.clear();
        stato::ricerca.ProvinciaScelta.clear();
        stato::messaggi.CampoErrato = 0;
    }
    QString valore(const QString& sql) const { return valoreSql(stato::archivi.DbTabelle, sql); }
    // The cast is not checked at run time. It holds because mostra() below shows a
    // ManutenzioneTabella, so use it only in scripts for the forms described here, not in one for
    // the GesTab look-up.
    static ManutenzioneTabella& form(FormDriver& d) { return static_cast<ManutenzioneTabella&>(d.form()); }
    // The form is a local object, gone when this returns. A script may therefore keep references
    // to its controls only while it runs; results are read afterwards from the tables or from the
    // global state.
    static void mostra(DescrizioneTabella descrizione) {
        ManutenzioneTabella f(std::move(descrizione));
        f.mostra();
    }

    // Members are destroyed in reverse order, so the operator goes before the company data. Keep
    // this order if the operator still needs the data at its end.
    vk::test::CompanyFixture ditta;
    CheckedOperator op;
};

}  // namespace

TEST_F(DichiarazioniTest, OptionsTicksAndCombosShowTheRowAndWriteItBack) {
    op.onShow("ProvaRese", [](FormDriver& d) {
        auto& f = form(d);
        // Cleared: the default option, no tick, the first line of each combo.
        EXPECT_TRUE(f.opzione("optC7", 0).value());
        // The argument is the position of the group in the description, here optDazio. It declares
        // no default, so nothing is chosen and the answer is -1, while optC7 starts on its option
        // 0.
        EXPECT_EQ(f.scelta(0), -1);
        EXPECT_EQ(f.combo("cmbTipo").text(), " ");
        ASSERT_EQ(f.combo().listCount(), 3);  // the blank, then DOCUMENTI in key order
        EXPECT_EQ(f.combo().list(1), "A1");
        d.type("1").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE RESA");
        EXPECT_EQ(f.Btxt(1).text(), "UNO");
        EXPECT_TRUE(f.opzione("optDazio", 1).value());
        EXPECT_EQ(f.spunta("chkNoli", 0).value(), vbChecked);
        // Row 1 holds "NE" in NOLI1: the letters N and E are found and C is not, so only the
        // middle tick stays empty.
        EXPECT_EQ(f.spunta("chkNoli", 1).value(), vbUnchecked);
        EXPECT_EQ(f.spunta("chkNoli", 2).value(), vbChecked);
        EXPECT_EQ(f.spunta("chkN2").value(), vbChecked);
        EXPECT_TRUE(f.opzione("optC7", 1).value());  // "NE" holds the "E" of NO
        EXPECT_EQ(f.spunta("chkIva").value(), vbChecked);
        EXPECT_TRUE(f.spunta("chkIva").font().bold);
        EXPECT_EQ(f.spunta("chkIva").foreColor(), 0x0040C0);
        // The stored value is the single letter "I". The combo compares it with the last character
        // of each line, which picks the IVA line and not the one ending in D.
        EXPECT_EQ(f.combo("cmbTipo").text(), " IVA    I");
        EXPECT_EQ(f.combo().text(), "C4");
        // Change each one and confirm.
        d.click(f.spunta("chkNoli", 1)).click(f.spunta("chkNoli", 2)).click(f.spunta("chkIva"));
        EXPECT_EQ(f.spunta("chkIva").foreColor(), 0x00C000);
        d.click(f.opzione("optDazio", 0)).click(f.opzione("optC7", 0));
        d.clickLine("cmbTipo", 1).clickLine("Combo1", 1);
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "GESTIONE RESE");
        EXPECT_EQ(f.spunta("chkNoli", 0).value(), vbUnchecked);  // cleared for the next code
        // A value that no option, line or tick holds.
        d.focus("Cod1").type("100").press(vbKeyReturn);
        // Row 100 has X in DAZIO1 and Z in IVA1. An unknown value must not fall back on a real
        // option or line, or the screen would show a choice the row does not contain.
        EXPECT_EQ(f.scelta(0), -1);
        EXPECT_EQ(f.combo("cmbTipo").text(), " ");
        EXPECT_EQ(f.combo().text(), "ZZ");  // an editable combo shows a code it does not list
        EXPECT_EQ(f.spunta("chkIva").value(), vbUnchecked);
        // Confirmed with nothing touched, to see what a plain save does to values the controls
        // could not show.
        d.click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    mostra(descrizioneRese());
    // NOLI1 was "NE"; C was ticked and E unticked, giving "NC". NOLI2 keeps the N of its tick and
    // loses the E, because SI is now chosen. DAZIO2 changes from VECCHIO to the fixed value even
    // on an update, while DAZIO3 stays null. The ifnull is needed because in SQL one null operand
    // makes the whole joined string null.
    EXPECT_EQ(valore("SELECT NOLI1 || '|' || NOLI2 || '|' || DAZIO1 || '|' || IVA1 || '|' || IVA2 || '|' || IVA3 || '|' || "
                     "DAZIO2 || '|' || ifnull(DAZIO3, '<null>') AS v FROM RESE WHERE CODICE = '1'"),
              "NC|N|A|D|N|A1|SEMPRE|<null>");
    // The save wrote back what the controls showed: X and Z are gone, replaced by empty text, and
    // the blank combo line is stored empty although it shows as a space. ZZ survives because the
    // editable combo kept it as text.
    EXPECT_EQ(valore("SELECT NOLI1 || '|' || NOLI2 || '|' || DAZIO1 || '|' || IVA1 || '|' || IVA3 AS v FROM RESE WHERE CODICE = '100'"),
              "C||||ZZ");
}

TEST_F(DichiarazioniTest, GridCellsAndFramesPlaceTheControlsAndTheTabOrderFollowsTheFields) {
    // The form is built but never shown, so the positions and the tab order checked here must
    // already be settled by the constructor.
    ManutenzioneTabella f(descrizioneRese());
    const Griglia g;
    // Two fields on one row: each box in its cell, its caption in the cell before.
    EXPECT_EQ(f.Btxt(2).top(), f.Btxt(3).top());
    // Cells count from zero: column 1 lies one column width to the right of the grid's left edge,
    // and column 3 lies three widths to the right.
    EXPECT_EQ(f.Btxt(2).left(), g.sinistra + g.colonna);
    EXPECT_EQ(f.Btxt(3).left(), g.sinistra + 3 * g.colonna);
    // The captions are numbered from zero and the fields from one, so Ldesc 2 belongs to field 3.
    // It stands in column 2, just before its box in column 3.
    EXPECT_EQ(f.find<Label>(QStringLiteral("Ldesc"), 2)->left(), g.sinistra + 2 * g.colonna);
    EXPECT_EQ(f.Btxt(2).top(), g.alto + g.riga);
    // Ticks inside their frame, on its own cells; the frame under the fields.
    const Frame& noli = f.riquadro(QStringLiteral("Frame1"), 0);
    EXPECT_EQ(noli.caption(), "Noli");
    EXPECT_EQ(f.spunta("chkNoli", 1).container(), &noli);
    // Comparing the two ticks with each other leaves out the frame's own margin: columns 0 and 1
    // must differ by exactly one column width.
    EXPECT_EQ(f.spunta("chkNoli", 1).left() - f.spunta("chkNoli", 0).left(), g.colonna);
    EXPECT_GT(noli.top(), f.Btxt(2).top() + f.Btxt(2).height());
    EXPECT_EQ(f.opzione("optDazio", 0).container(), &f.riquadro(QStringLiteral("Frame2")));
    // The buttons below everything, inside the form.
    int basso = 0;
    // Finds the lowest edge of the form's body. Controls inside a frame are skipped because the
    // frame stands for them, and the buttons, the status bar and the pick list because they are
    // not part of the body being measured.
    for (Control* c : f.controls())
        if (!c->container() && c != &f.Conferma && c != &f.Elimina && c != &f.Uscita && c != &f.StatusBar1 && c != &f.List1)
            basso = std::max(basso, c->top() + c->height());
    EXPECT_GT(f.Conferma.top(), basso);
    EXPECT_LE(f.StatusBar1.top() + f.StatusBar1.height(), f.height());
    // The tick declared before the fields comes right after the key.
    EXPECT_LT(f.spunta("chkIva").tabIndex(), f.Btxt(1).tabIndex());
    EXPECT_LT(f.Btxt(3).tabIndex(), f.combo("cmbTipo").tabIndex());
    EXPECT_LT(f.combo().tabIndex(), f.Conferma.tabIndex());
}

TEST_F(DichiarazioniTest, TheExactKeyComesBeforeAPrefix) {
    const struct {
        const char* digitato;
        const char* mostrato;
    } casi[] = {{"10", "DIECI"}, {"1", "UNO"}, {"100", "CENTO"}};
    // Each code gets a newly opened form. The script takes the case by reference, which is valid
    // because mostra() runs it before the loop moves on.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.digitato);
        op.onShow("ProvaRese", [&c](FormDriver& d) {
            d.type(QString::fromLatin1(c.digitato)).press(vbKeyReturn);
            EXPECT_EQ(form(d).Btxt(1).text(), QString::fromLatin1(c.mostrato));
            d.click("Cmdv", 0);
        });
        mostra(descrizioneRese());
    }
    // A prefix that no key has exactly finds the first key beginning with it.
    ditta.sql("DELETE FROM RESE WHERE CODICE IN ('1', '10')");
    // Only row 100 is left, so "1" must find it as a prefix. No insert question is queued: a form
    // that took "1" for a new code would ask one.
    op.onShow("ProvaRese", [](FormDriver& d) {
        d.type("1").press(vbKeyReturn);
        EXPECT_EQ(form(d).Btxt(1).text(), "CENTO");
        d.click("Cmdv", 0);
    });
    mostra(descrizioneRese());
}

TEST_F(DichiarazioniTest, ABlankKeyOrNoGoesBackToTheKeyWithoutCheckingAFieldNeverEntered) {
    // The field scheme moves the focus towards the first field, whose check
    // refuses it blank: neither path may check it.
    op.expectBox("INDICARE UN CODICE DI RESA", vbOK, "VORKAN - CODICE0");
    // The same question comes twice and the order of the answers matters: No for XY, which returns
    // to the key, then Yes for Z, which goes on to the insert.
    op.expectBox("RESA INESISTENTE: INSERISCI", vbNo, "VORKAN - INSERIMENTO0");
    op.expectBox("RESA INESISTENTE: INSERISCI", vbYes, "VORKAN - INSERIMENTO0");
    op.expectBox("INDICARE LA DESCRIZIONE", vbOK, "VORKAN - ERRORE N. 1");
    op.onShow("ProvaRese", [](FormDriver& d) {
        auto& f = form(d);
        d.type(" ").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Cod1");
        EXPECT_EQ(f.caption(), "GESTIONE RESE");
        d.type("XY").press(vbKeyReturn);
        // After No the key must be as it was: focused, enabled and still holding XY. No box about
        // the description is queued at this point, so a check of that field here would show up as
        // an unexpected message.
        EXPECT_EQ(d.focusedName(), "Cod1");
        EXPECT_TRUE(f.Cod1.enabled());
        EXPECT_EQ(f.Cod1.text(), "XY");
        // The key is selected: typing replaces it.
        d.type("Z").press(vbKeyReturn);
        EXPECT_EQ(f.Cod1.text(), "Z");
        EXPECT_EQ(f.caption(), "INSERIMENTO RESA");
        // A refused field keeps the focus with its text selected.
        d.type("  ").press(vbKeyReturn);
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        d.type("NUOVA").press(vbKeyReturn);
        // The text is exactly "NUOVA", without the two refused blanks in front, because typing
        // replaced the selection.
        EXPECT_EQ(f.Btxt(1).text(), "NUOVA");
        // The insert is given up with ANNULLA before leaving, so the form is not closed in the
        // middle of a new row.
        d.click("Cmdv", 3).click("Cmdv", 0);
    });
    mostra(descrizioneRese());
}

TEST_F(DichiarazioniTest, ConfermaRunsTheDeclaredChecksAndWritesFixedValuesOnAnInsertOnly) {
    op.expectBox("RESA INESISTENTE: INSERISCI", vbYes);
    op.expectBox("INDICARE LA DESCRIZIONE", vbOK, "VORKAN - ERRORE N. 1");
    op.onShow("ProvaRese", [](FormDriver& d) {
        auto& f = form(d);
        // The focus has not left the description when CONFERMA is clicked, so the button itself
        // has to run the declared checks. The code is typed in small letters and the query below
        // looks for it as NEW.
        d.type("new").press(vbKeyReturn).click("Cmdv", 1);  // the blank description, never left
        EXPECT_EQ(d.focusedName(), "Btxt(1)");
        EXPECT_EQ(f.caption(), "INSERIMENTO RESA");
        d.type("NUOVA").click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "GESTIONE RESE");
        d.click("Cmdv", 0);
    });
    mostra(descrizioneRese());
    // On an insert both fixed values are written. Ticks left empty and the default SI give empty
    // text in NOLI1 and NOLI2, not null, since a null would blank the whole joined value. The
    // unticked chkIva writes its declared N.
    EXPECT_EQ(valore("SELECT Descrizione || '|' || DAZIO2 || '|' || DAZIO3 || '|' || NOLI1 || '|' || NOLI2 || '|' || IVA2 AS v "
                     "FROM RESE WHERE CODICE = 'NEW'"),
              "NUOVA|SEMPRE|NUOVA|||N");
}

TEST_F(DichiarazioniTest, ATwoPartKeyShowsItsDescriptionAndHandsTheChoiceBack) {
    // Opened with a preset place: the lowest postcode of the place, the
    // province described; CONFERMA hands the three back and closes.
    op.onShow("ProvaLocalita", [](FormDriver& d) {
        auto& f = form(d);
        // The preset is shown as the caller wrote it, in small letters; the hand-back checked
        // below returns it as ROMA.
        EXPECT_EQ(f.Cod1.text(), "roma");
        EXPECT_TRUE(f.preimpostato());
        d.press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE LOCALITA");
        EXPECT_EQ(f.Btxt(1).text(), "00100");
        EXPECT_EQ(f.descrizioneAccanto(2).caption(), "ROMA");
        // The script ends here without USCITA: with a preset, CONFERMA also closes the form.
        d.click("Cmdv", 1);
    });
    // Set before mostra(), because the form takes its presets when it opens.
    stato::ricerca.LocalitaScelta = QStringLiteral("roma");
    mostra(descrizioneLocalita());
    EXPECT_EQ(stato::ricerca.LocalitaScelta, "ROMA");
    EXPECT_EQ(stato::ricerca.CapScelto, "00100");
    EXPECT_EQ(stato::ricerca.ProvinciaScelta, "RM");
    // Only the place and the postcode are cleared, so the province still holds RM from the first
    // form. That does not make the next opening a preset one, and the check for an empty province
    // further down then shows that the form itself emptied it.
    stato::ricerca.LocalitaScelta.clear();
    stato::ricerca.CapScelto.clear();

    // A new postcode of a place: the province checked against its table and
    // looked up with F4; the fixed region on the new row; left by USCITA,
    // nothing is handed back.
    op.expectBox("LOCALITA' INESISTENTE: INSERISCI", vbYes);
    op.expectBox("PROVINCIA INESISTENTE", vbOK, "VORKAN - ERRORE N. 2");
    // Queued for the F4 inside the next script. The field ends up with GE, which comes before RM
    // in key order although RM was inserted first.
    op.onShow("GesTab", [](FormDriver& d) { d.click("cmdRt", 0); });
    op.onShow("ProvaLocalita", [](FormDriver& d) {
        auto& f = form(d);
        EXPECT_FALSE(f.preimpostato());
        d.type("genova").press(vbKeyReturn);
        EXPECT_EQ(f.caption(), "VARIAZIONE LOCALITA");
        EXPECT_EQ(f.descrizioneAccanto(2).caption(), "GENOVA");
        d.click("Cmdv", 3);
        d.focus("Cod1").type("SAVONA").press(vbKeyReturn);
        d.type("17100");  // full, the postcode moves on
        d.type("XX");  // full, it moves on: refused, it keeps the focus
        EXPECT_EQ(d.focusedName(), "Btxt(2)");
        // Set directly and not typed, to get rid of the refused XX without setting off the move to
        // the next control that a full field makes.
        f.Btxt(2).setText("  ");
        d.press(vbKeyF4);
        EXPECT_EQ(f.Btxt(2).text(), "GE");
        EXPECT_EQ(f.descrizioneAccanto(2).caption(), "GENOVA");
        d.click("Cmdv", 1);
        EXPECT_EQ(f.caption(), "GESTIONE LOCALITA");  // no preset: the form goes on
        d.click("Cmdv", 0);
    });
    mostra(descrizioneLocalita());
    EXPECT_EQ(valore("SELECT LocProvincia || '|' || LocRegione AS v FROM LOCALITA WHERE LocLocalita = 'SAVONA' AND LocCAP = '17100'"),
              "GE|LAZ");
    // SAVONA was confirmed, but the form had no preset and was then left by USCITA, so the
    // caller's three strings must end up empty and not keep the last row saved.
    EXPECT_EQ(stato::ricerca.LocalitaScelta, "");
    EXPECT_EQ(stato::ricerca.CapScelto, "");
    EXPECT_EQ(stato::ricerca.ProvinciaScelta, "");

    // A preset place in lower case: sought and written in upper case.
    op.expectBox("LOCALITA' INESISTENTE: INSERISCI", vbYes);
    // This script needs no Enter between the fields: five digits fill the postcode and two letters
    // fill the province, and a full field moves on by itself. It also ends on CONFERMA, because
    // the form was opened with a preset.
    op.onShow("ProvaLocalita", [](FormDriver& d) {
        EXPECT_EQ(form(d).Btxt(1).text(), "18100");
        // The insert empties the first field, the preset postcode too.
        d.press(vbKeyReturn).type("18100").type("GE").click("Cmdv", 1);
    });
    stato::ricerca.LocalitaScelta = QStringLiteral(" imperia ");
    stato::ricerca.CapScelto = QStringLiteral("18100");
    mostra(descrizioneLocalita());
    // The binary collation makes the comparison sensitive to case, so a row stored as "imperia"
    // would not be found even if the column itself ignored case.
    EXPECT_EQ(valore("SELECT LocCAP AS v FROM LOCALITA WHERE LocLocalita = 'IMPERIA' COLLATE BINARY"), "18100");
    EXPECT_EQ(stato::ricerca.LocalitaScelta, "IMPERIA");
}

TEST_F(DichiarazioniTest, AFixedKeyPartKeepsTheFormWithinItsRows) {
    op.expectBox("AUTORIZZAZIONE INESISTENTE: INSERISCI", vbYes);
    op.onShow("ProvaAutorizzazioni", [](FormDriver& d) {
        auto& f = form(d);
        // The total counts the rows of D1 only: two of the four in the table.
        EXPECT_EQ(f.StatusBar1.panelText(2), " Record totali=2");
        // On the cleared form the first press shows the first row of the company, A1, and the next
        // one moves on to B2.
        d.click("Muoviti", 0);
        EXPECT_EQ(f.Btxt(1).text(), "PRIMA");
        EXPECT_EQ(f.combo().text(), "N");
        d.click("Muoviti", 0);
        EXPECT_EQ(f.Btxt(1).text(), "SECONDA");
        EXPECT_EQ(f.combo().text(), "S");  // null: the default line
        d.click("Muoviti", 0);  // the last of this company: the row stays
        EXPECT_EQ(f.Cod1.text(), "B2");
        d.click("Cmdv", 3);
        d.press(vbKeyF4);
        ASSERT_EQ(f.List1.listCount(), 2);
        // The code is padded to the declared width of 6 and a blank follows: B2 takes four blanks
        // of padding plus one, so the description starts at the eighth character.
        EXPECT_EQ(f.List1.list(1), "B2     SECONDA");
        d.focus("Cod1").type("C3").press(vbKeyReturn);  // another company's code is new here
        d.type("NUOVA").clickLine("Combo1", 0).click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    mostra(descrizioneAutorizzazioni());
    // The inner query sorts the rows before they are joined, so the result has a fixed order. C3
    // now exists once for each company, and the row of D2 still has its own S and ALTRA.
    EXPECT_EQ(valore("SELECT group_concat(Ditta || CODICE || unico || Descrizione, ',') AS v FROM "
                     "(SELECT * FROM TabellaAutorizzEDI WHERE CODICE = 'C3' ORDER BY Ditta)"),
              "D1C3NNUOVA,D2C3SALTRA");
}

TEST_F(DichiarazioniTest, AnOptionGroupOfTheScreensOwnBindingIsToldOfEachChange) {
    // PAL has both flags set, to test which one wins. SF has only the second one, so its choice is
    // 2 and the click on option 0 has a flag to clear.
    ditta.sql("INSERT INTO TabellaTipoColli (TclCodice, TclDescrizioneLingua1, TclPalette, TclContainer, TclCassaMobile) "
              "VALUES ('PAL', 'PALETTA', 1, 1, 1), ('SF', 'SFUSO', 0, 1, 0)");
    // The list is global and only ever grows, so it is emptied before the form is built; even the
    // first clearing of the form adds an entry.
    cambiColli.clear();
    op.onShow("ProvaColli", [](FormDriver& d) {
        auto& f = form(d);
        EXPECT_TRUE(f.opzione("Option1", 0).value());
        d.type("PAL").press(vbKeyReturn);
        EXPECT_EQ(f.scelta(0), 1);  // the first flag wins
        d.click("Cmdv", 3);
        d.focus("Cod1").type("SF").press(vbKeyReturn);
        EXPECT_EQ(f.scelta(0), 2);
        d.click(f.opzione("Option1", 0)).click("Cmdv", 1);
        d.click("Cmdv", 0);
    });
    mostra(descrizioneColli());
    // Every choice the form or the operator makes: cleared at load and by
    // each key check, PAL, ANNULLA, SF, the click, cleared after CONFERMA.
    EXPECT_EQ(cambiColli, (std::vector<int>{0, 0, 1, 0, 0, 2, 0, 0}));
    // This table is in the other archive, as the description declares, so the fixture's valore()
    // would look in the wrong place. TclContainer has gone from 1 to 0, and the other three flags
    // are 0 as well.
    EXPECT_EQ(valoreSql(stato::archivi.DbAnagrafica, "SELECT TclPalette || TclContainer || TclAmmessoZeroValore || TclCassaMobile AS v "
                                                      "FROM TabellaTipoColli WHERE TclCodice = 'SF'"),
              "0000");
}

TEST_F(DichiarazioniTest, APickListGivesItsFieldTheCodeOfTheHighlightedLine) {
    op.onShow("ProvaRese", [](FormDriver& d) {
        auto& f = form(d);
        d.type("1").press(vbKeyReturn);
        d.focus("Btxt", 3).press(vbKeyF4);
        ASSERT_TRUE(f.List1.visible());
        EXPECT_EQ(f.List1.lines(), (QStringList{"AB-PRIMA", "CD-SECONDA"}));
        // The list opens with no line highlighted, even though the field holds R46. That is what
        // lets the operator look and leave without changing anything.
        EXPECT_EQ(f.List1.listIndex(), -1);
        // Left with nothing highlighted: the field keeps its text.
        d.focus("Btxt", 1);
        EXPECT_FALSE(f.List1.visible());
        EXPECT_EQ(f.Btxt(3).text(), "R46");
        d.focus("Btxt", 3).press(vbKeyF4).press(vbKeyDown).press(vbKeyDown).press(vbKeyReturn);
        EXPECT_EQ(f.Btxt(3).text(), "CD");
        EXPECT_FALSE(f.List1.visible());
        EXPECT_NE(d.focusedName(), "List1");
        // The highlight stays: opened and left at once, the same code again.
        d.focus("Btxt", 3);
        // The text is changed first so that the result can be told apart: CD can then come only
        // from the highlighted line being applied again when the list is left.
        f.Btxt(3).setText("XX");
        d.press(vbKeyF4).focus("Btxt", 1);
        EXPECT_EQ(f.Btxt(3).text(), "CD");
        d.click("Cmdv", 1).click("Cmdv", 0);
    });
    mostra(descrizioneRese());
    EXPECT_EQ(valore("SELECT RIQ461 AS v FROM RESE WHERE CODICE = '1'"), "CD");
}
