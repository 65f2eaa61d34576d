/*
 * Maintains the exit offices of UFFICIUSCITA on the shared maintenance form, with 22 boxes built
 * from a descriptor. Fields 1 to 14 each map to a column of their own; fields 15 to 22 are
 * one-character transport modes packed together into the MEZZI column. The base class drives the
 * work and calls the overrides to check a field, show a row, write it and note a confirmation. The
 * key last confirmed is held in confermato_ and goes back through stato::ricerca.CodiceRicerca
 * when the form unloads.
 */
#include "reference/geography/agguffici.h"

#include "common/fixed_width.h"
#include "common/stato.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "platform/db/recordset.h"
#include "forms/dialogs/errori_dati.h"

using namespace vk::ui;

namespace {

// Field numbers, counted from 1. The modes take kPrimoMezzo to kPrimoMezzo + kMezzi - 1, that is
// 15 to 22, right after the last field with a column.
constexpr int kNazione = 3, kCodDogana = 4, kPassaggio = 5, kDestinazione = 14, kPrimoMezzo = 15, kMezzi = 8;
constexpr int kNazioniPassaggio[] = {8, 10, 12};

// Ordered by field number: entry n - 1 is the column of field n, so field 4 is CODDOGANA.
// Inserting a name shifts every later field and the constants above.
const char* const kColonne[] = {"Descrizione", "DESCRIZIONEEDI", "NAZIONE", "CODDOGANA", "PASSAGGIO1", "PASSAGGIO2",
                                "PASSAGGIO3", "NAZIONE1", "CODDOGANA1", "NAZIONE2", "CODDOGANA2", "NAZIONE3",
                                "CODDOGANA3", "DESTINAZIONE"};
const char* const kErroriMezzo[] = {"PRIMO", "SECONDO", "TERZO", "QUARTO", "QUINTO", "SESTO", "SETTIMO", "OTTAVO"};

// Used both to attach the NAZIONI look-up and to choose the check, so the two agree on which boxes
// hold a country.
bool campoNazione(int campo) {
    return campo == kNazione || campo == kNazioniPassaggio[0] || campo == kNazioniPassaggio[1] || campo == kNazioniPassaggio[2];
}

DescrizioneTabella descrizioneUffici() {
    using vk::fields::KeyClass;
    std::vector<CampoManutenzione> campi;
    for (int i = 1; i <= kDestinazione; ++i) {
        CampoManutenzione c{.numero = i, .colonna = QLatin1String(kColonne[i - 1])};
        // The customs codes take digits only.
        if (i == kCodDogana || i == 9 || i == 11 || i == 13) c.classe = KeyClass::Digits;
        if (campoNazione(i)) c.tabellaRicerca = QStringLiteral("NAZIONI");
        campi.push_back(c);
    }
    // The mode boxes name no column, because eight of them share MEZZI; mostraAltri and
    // scriviAltri move their values.
    for (int i = 0; i < kMezzi; ++i)
        campi.push_back({.numero = kPrimoMezzo + i, .lunghezza = 1, .classe = KeyClass::Digits,
                         .tabellaRicerca = QStringLiteral("TIPIMEZZO")});
    // Where each box stands: one row each for the names, the transit offices
    // side by side with their customs codes under them, the modes in a row.
    const auto cella = [&](int campo, int colonna, int riga, const char* etichetta = "") {
        campi[size_t(campo - 1)].cella = {.colonna = colonna, .riga = riga};
        campi[size_t(campo - 1)].etichetta = QString::fromUtf8(etichetta);
    };
    cella(1, 1, 0, "Ufficio di Uscita (Riq. 29)");
    cella(2, 1, 1, "(EDI)");
    // A country and its customs code are given the same cell; the constructor then moves the code
    // to the right of the country.
    cella(kNazione, 1, 2, "Codice Doganale");
    cella(kCodDogana, 1, 2);
    cella(kPassaggio, 1, 3, "Uffici di Passaggio (Riq. 51)");
    cella(6, 2, 3);
    cella(7, 3, 3);
    cella(8, 1, 4, "Codici Doganali");
    cella(9, 1, 4);
    cella(10, 2, 4);
    cella(11, 2, 4);
    cella(12, 3, 4);
    cella(13, 3, 4);
    cella(kDestinazione, 1, 5, "Ufficio di Destinaz. (Riq. 53)");
    for (int i = 0; i < kMezzi; ++i) cella(kPrimoMezzo + i, 1, 6, i == 0 ? "Modi di trasporto possibili" : "");
    return DescrizioneTabella{
        .nomeForm = QStringLiteral("AggUffici"),
        .tabella = QStringLiteral("UFFICIUSCITA"),
        .campi = std::move(campi),
        .titoloIniziale = QStringLiteral("VARIAZIONE UFFICI DI USCITA"),
        .titoloConsulta = QStringLiteral("GESTIONE UFFICI DI USCITA"),
        .titoloInserimento = QStringLiteral("INSERIMENTO UFFICI DI USCITA"),
        .titoloVariazione = QStringLiteral("VARIAZIONE UFFICI DI USCITA"),
        .codiceVuoto = QStringLiteral("INDICARE UN CODICE DI UFFICIO DI USCITA"),
        .domandaInserimento = QStringLiteral("UFFICIO DI USCITA INESISTENTE: INSERISCI"),
        .domandaEliminazione = QStringLiteral("CONFERMI LA CANCELLAZIONE DELL'UFFICIO"),
        .titoloErroreApertura = QStringLiteral("ERRORE IN APERTURA TABELLA UFFICIUSCITA"),
        .contestoAggiornamento = QStringLiteral("UFFICIO DI USCITA "),
        .contestoConChiave = true,
        // The caller's start key comes into the key field.
        .chiaveDalChiamante = true,
        .segnalaTabellaChiusa = false,
        .griglia = {.colonna = 2700},
    };
}

}  // namespace

// Joins the modes without gaps, dropping blanks and zeros, and ends with one blank. Boxes "1",
// "0", "", "3" give "13 ", so on the next display the 3 stands in the second box. With no mode at
// all the result is a single blank, not empty text.
QString MezziDaCaselle(const QStringList& caselle) {
    QString mezzi;
    for (const QString& c : caselle)
        if (c.trimmed() != QLatin1String("0")) mezzi += c.trimmed();
    return mezzi + QLatin1Char(' ');
}

AggUffici::AggUffici() : ManutenzioneTabella(descrizioneUffici()) {
    // Each customs code beside its country, the modes side by side.
    const auto accanto = [this](int campo, int vicino) {
        Btxt(campo).move(Btxt(vicino).left() + Btxt(vicino).width() + 60, Btxt(vicino).top(), Btxt(campo).width(),
                         Btxt(campo).height());
    };
    // The neighbour is the field numbered one lower: 4 goes beside 3, 9 beside 8, 11 beside 10 and
    // 13 beside 12.
    for (int campo : {kCodDogana, 9, 11, 13}) accanto(campo, campo - 1);
    // Runs left to right, since each box takes its place from the previous one, which must already
    // be in its final position.
    for (int i = 1; i < kMezzi; ++i) accanto(kPrimoMezzo + i, kPrimoMezzo + i - 1);
    disponiPulsanti();
    // CONFERMA, ELIMINA and USCITA one above the other at the right edge.
    int destra = 0;
    // Measured after the boxes and buttons have been moved; an earlier reading would miss the
    // boxes pushed to the right.
    for (int i = 1; i <= kPrimoMezzo + kMezzi - 1; ++i) destra = std::max(destra, Btxt(i).left() + Btxt(i).width());
    destra = std::max(destra, Muoviti0.left() + Muoviti0.width());
    const int x = destra + 360, basso = Btxt(kPrimoMezzo).top() + Btxt(kPrimoMezzo).height();
    Conferma.move(x, Btxt(1).top(), 1275, 375);
    Elimina.move(x, Btxt(1).top() + 495, 1275, 375);
    Uscita.move(x, Btxt(1).top() + 990, 1275, 375);
    const int largo = x + 1275 + 240;
    StatusBar1.move(0, basso + 240, largo, 300);
    resize(largo, basso + 240 + 300 + 600);
}

void AggUffici::onUnload(bool& cancel) {
    // Only the key of an office confirmed goes back to the caller.
    if (tabellaAperta()) stato::ricerca.CodiceRicerca = confermato_;
    ManutenzioneTabella::onUnload(cancel);
}

// Returns the error text, or empty text when the field passes. Countries are also rewritten in
// their box; modes are only verified.
QString AggUffici::controllaCampo(int campo) {
    if (campoNazione(campo)) {
        TextBox& t = Btxt(campo);
        t.setText(ZeriSinistra(t.text(), 3));
        if (t.text().trimmed().isEmpty()) return QString();
        QString testo = t.text();
        const auto nazione = cercaNazione(testo);
        if (!nazione) return QString();
        const QString iso = nazione->CodiceISO;
        if (iso.trimmed().isEmpty())
            return QStringLiteral("NAZIONALITA' DELL'UFFICIO ERRATA O NON INDICATA");
        // The box now holds the ISO code in place of the code that was looked up.
        t.setText(iso);
        return QString();
    }
    if (campo >= kPrimoMezzo && campo < kPrimoMezzo + kMezzi) {
        const QString testo = Btxt(campo).text();
        // A blank or a zero means no mode, so neither is looked up.
        if (testo.trimmed().isEmpty() || testo.trimmed() == QLatin1String("0")) return QString();
        stato::ricerca.CodiceRicerca = testo;
        const auto mezzo = verificaCodice(QStringLiteral("TIPIMEZZO"), testo, true);
        // The message names the box by position: field 17 gives index 2, "TERZO TIPO MEZZO
        // ERRATO".
        if (mezzo && mezzo->rifiutato) return QLatin1String(kErroriMezzo[campo - kPrimoMezzo]) + QStringLiteral(" TIPO MEZZO ERRATO");
    }
    return QString();
}

void AggUffici::mostraAltri(vk::db::Recordset& rs) {
    // A null or blank column shows as one blank.
    for (int i = 1; i <= kDestinazione; ++i)
        if (Btxt(i).text().trimmed().isEmpty()) Btxt(i).setText(stato::impostazioni.Spazio);
    // The modes by position.
    const QString mezzi = rs.field(QStringLiteral("MEZZI")).toString().leftJustified(kMezzi, QLatin1Char(' '), true);
    for (int i = 0; i < kMezzi; ++i) Btxt(kPrimoMezzo + i).setText(mezzi.mid(i, 1));
}

void AggUffici::scriviAltri(vk::db::Recordset& rs) {
    QStringList caselle;
    for (int i = 0; i < kMezzi; ++i) {
        TextBox& t = Btxt(kPrimoMezzo + i);
        // Clears the zero on screen as well; MezziDaCaselle would leave it out of the stored text
        // anyway.
        if (t.text().trimmed() == QLatin1String("0")) t.setText(QString());
        caselle << t.text();
    }
    rs.setField(QStringLiteral("MEZZI"), MezziDaCaselle(caselle));
}

void AggUffici::dopoConferma() {
    // Copied before the base step runs, so whatever that does to the key field cannot alter it. A
    // later confirmation replaces it.
    confermato_ = Cod1.text().trimmed();
    ManutenzioneTabella::dopoConferma();
}

// Loads first, because only then can the table be tested. False means the table did not open and
// the form was unloaded without being shown.
bool MostraAggUffici() {
    AggUffici f;
    f.load();
    const bool aperta = f.tabellaAperta();
    if (aperta) f.showModal();
    else f.unload();
    return aperta;
}
