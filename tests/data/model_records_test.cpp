// The model records written to their rows and read back, in the transactions
// of a real save, on the company fixture's empty databases.
#include "common/date_serial.h"
#include "common/fixed_width.h"
#include "data/rec_articolo.h"
#include "data/rec_documenti.h"
#include "data/rec_piede.h"
#include "data/modello_aperto.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/salvataggio_modello.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "data/tipo_dichiarazione.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/db/recordset.h"
#include "tests/data/company_fixture.h"
#include "tests/data/stampa_qt.h"

#include <QDate>
#include "data/colonne_record.h"
#include <gtest/gtest.h>
#include <sqlite3.h>

using vk::test::CompanyFixture;

namespace {

// Distinct texts for the fixed fields: a letter pair that changes with every
// field, digits after it, and a trailing blank wherever the width allows, so
// that a column swapped with another or cut short shows.
struct Testi {
    // Counts the texts handed out so far. Each filler starts its own Testi at 0, so a record is
    // filled with the same texts on every run.
    int n = 0;
    // The letters come from the counter and each digit is its own zero-based position in the text.
    // Call 0 with width 5 gives "Aa23" and a blank; call 27 gives "Bb23". A width of 1 leaves room
    // for the first letter only, and a width of 2 is filled by the two letters with no blank.
    QString operator()(int larghezza) {
        const int k = n++;
        QString s(QChar(char16_t(u'A' + k % 26)));
        if (larghezza > 1) s += QChar(char16_t(u'a' + (k / 26) % 26));
        while (s.size() < larghezza - 1) s += QChar(char16_t(u'0' + s.size() % 10));
        return TestoFisso(s, larghezza);
    }
    // The width is deduced from the field's own type, so a filler need not repeat it and follows
    // along when a field is widened.
    template <int N>
    void operator()(CampoFisso<N>& campo) { campo = (*this)(N); }
};

// The brackets make leading and trailing blanks visible when two descriptions are compared.
QString v(const QString& s) { return QLatin1Char('[') + s + QLatin1Char(']'); }
// Seventeen significant digits tell any two doubles apart, so an amount rounded on its way through
// the database does not pass for the original.
QString v(double d) { return QString::number(d, 'g', 17); }
// An empty value gets a word of its own, so a blank that comes back as 0 counts as a difference.
QString v(const std::optional<double>& d) { return d ? v(*d) : QStringLiteral("blank"); }
QString v(const std::optional<int32_t>& n) { return n ? QString::number(*n) : QStringLiteral("blank"); }
template <int N>
QString v(const CampoFisso<N>& c) { return v(c.testo()); }
template <typename T, size_t K>
QString v(const std::array<T, K>& a) {
    // Elements are joined in index order, so two swapped rows of an array change the description.
    QStringList parti;
    for (const auto& x : a) parti << v(x);
    return parti.join(QLatin1Char(','));
}
QString v(int32_t n) { return QString::number(n); }
QString v(int16_t n) { return QString::number(n); }
QString v(uint8_t n) { return QString::number(n); }

// The field's name is turned into its label, so label and value cannot drift apart. The macro
// writes to a list named righe, which the function using it must have in scope.
#define CAMPO(r, x) righe << QStringLiteral(#x "=") + v(r.x)

// Gives one "name=value" line per field, so comparing two headers is a comparison of two strings
// and a failed test prints the field at fault. A field added to the record is compared only once
// it is listed here.
std::string descrivi(const TipoRecTestata& t) {
    QStringList righe;
    CAMPO(t, BolSpKmitt); CAMPO(t, BolSpKdest); CAMPO(t, BolSpKfatt); CAMPO(t, BolSpKsped); CAMPO(t, BolDistinta);
    CAMPO(t, BolCumulativa); CAMPO(t, BolTNLordo); CAMPO(t, BolTNNetto); CAMPO(t, BolTNAptPt); CAMPO(t, BolTNAptDs);
    CAMPO(t, MoneteNolo); CAMPO(t, ImportiNolo); CAMPO(t, BolTNTotPrc); CAMPO(t, BolDataAccettazione);
    CAMPO(t, BolDataA7); CAMPO(t, BolNumeroA7); CAMPO(t, BolCinA7); CAMPO(t, BolNumA93); CAMPO(t, BolAWB1);
    CAMPO(t, BolAWB2); CAMPO(t, BolAWB3); CAMPO(t, BolContoDebitoG); CAMPO(t, BolContoDebitoF); CAMPO(t, BolScadPagG);
    CAMPO(t, BolScadPagF); CAMPO(t, BolDFS); CAMPO(t, BolRiqSemplificata); CAMPO(t, BolPreavviso); CAMPO(t, BolSeriePS);
    CAMPO(t, BolNumeroPS); CAMPO(t, BolDataPS); CAMPO(t, BolDestinatarioPS); CAMPO(t, BolScaricoPS);
    CAMPO(t, SubTotaliPagamento); CAMPO(t, BolTotalePag); CAMPO(t, BolTotfattMoneta); CAMPO(t, ImportoFatturaValuta);
    CAMPO(t, ImportoFatturaEuro); CAMPO(t, BolAnticipo); CAMPO(t, BolPagImp); CAMPO(t, BolPagData); CAMPO(t, BolRiq29C);
    CAMPO(t, BolDocDes); CAMPO(t, BolDocCod); CAMPO(t, BolEsentN); CAMPO(t, BolSezioneDoganale); CAMPO(t, BolNostre);
    CAMPO(t, BolADescrizione); CAMPO(t, Bol01Formulario); CAMPO(t, Bol01Dichiarazione); CAMPO(t, Bol01Transito);
    CAMPO(t, Bol02SpeditorePiva); CAMPO(t, Bol02Speditore); CAMPO(t, Bol03Casella1); CAMPO(t, Bol03Casella2);
    CAMPO(t, Bol04Distinta); CAMPO(t, Bol05Articoli); CAMPO(t, Bol06TotaleColli); CAMPO(t, Bol08DestinatarioPiva);
    CAMPO(t, Bol08Destinatario); CAMPO(t, Bol09Descrizione1); CAMPO(t, Bol09Descrizione);
    // The value elements are described through TestoElementiValore instead of the raw optional;
    // the optional itself is checked separately after the header is read back.
    CAMPO(t, Bol10PPrimaDestinazione); CAMPO(t, Bol11PTransazione); righe << QStringLiteral("Bol12ElementiValore=") + v(TestoElementiValore(t)); CAMPO(t, Bol13PAC);
    CAMPO(t, Bol14DichiaranteTRap); CAMPO(t, Bol14DichiarantePiva); CAMPO(t, Bol14Dichiarante1);
    CAMPO(t, Bol14Dichiarante); CAMPO(t, Bol15PSpedizione); CAMPO(t, Bol15CasellaA); CAMPO(t, Bol15CasellaB);
    CAMPO(t, Bol16POrigine); CAMPO(t, Bol17PDestinazione); CAMPO(t, Bol17CasellaA); CAMPO(t, Bol17CasellaB);
    CAMPO(t, Bol18Tipo); CAMPO(t, Bol18MezzoPartenza); CAMPO(t, Bol18Nazione); CAMPO(t, Bol19Ctr);
    CAMPO(t, Bol20ResaCoDice); CAMPO(t, Bol20ResaLuogo); CAMPO(t, Bol20ResaStato); CAMPO(t, Bol21Tipo);
    CAMPO(t, Bol21MezzoFrontiera); CAMPO(t, Bol21Nazione); CAMPO(t, Bol22MonetaFatturato);
    CAMPO(t, Bol22ImportoFatturato); CAMPO(t, Bol23Cambio); CAMPO(t, Bol24Transazione);
    CAMPO(t, Bol25TrasportoFrontiera); CAMPO(t, Bol26TrasportoInterno); CAMPO(t, Bol27LuogoCarico);
    CAMPO(t, Bol28Descrizione); CAMPO(t, Bol29UfficioUscita); CAMPO(t, Bol30Localizzazione); CAMPO(t, BolCFPI1);
    CAMPO(t, BolCFPI2); CAMPO(t, BolTotaleLordo); CAMPO(t, BolTotaleNetto); CAMPO(t, BolTotaleImpA);
    CAMPO(t, BolTotaleImpF); CAMPO(t, BolTotaleImpG); CAMPO(t, SubTotaliImporto); CAMPO(t, BolTotaleImp);
    return righe.join(QLatin1Char('\n')).toStdString();
}

// Takes in the article's seven value rows and its container codes besides the plain fields, so a
// mix-up among the repeated columns shows as well.
std::string descrivi(const TipoRecArticolo& a) {
    QStringList righe;
    CAMPO(a, BolCodColli1); CAMPO(a, BolDesColli1); CAMPO(a, BolQtaColli1); CAMPO(a, BolCodColli2);
    CAMPO(a, BolDesColli2); CAMPO(a, BolQtaColli2); CAMPO(a, Bol31Descrizione1); CAMPO(a, Bol31Descrizione);
    CAMPO(a, Bol32Articolo); CAMPO(a, Bol33Taric8); CAMPO(a, Bol33Taric2); CAMPO(a, Bol33Addizionale1);
    CAMPO(a, Bol33Addizionale2); CAMPO(a, Bol34POrigineA); CAMPO(a, Bol34POrigineB); CAMPO(a, Bol35Lordo);
    CAMPO(a, Bol36); CAMPO(a, Bol37Regime); CAMPO(a, Bol37RegimeSpeciale); CAMPO(a, Bol38Netto);
    CAMPO(a, Bol39Contingenti); CAMPO(a, Bol40PrecAllibramento); CAMPO(a, Bol40RegPrecedente);
    CAMPO(a, Bol41SecondaUnita); CAMPO(a, Bol42PrezzoArticolo); CAMPO(a, Bol43MV); CAMPO(a, Bol44Descrizione1);
    CAMPO(a, Bol44Descrizione2); CAMPO(a, Bol44Descrizione3); CAMPO(a, Bol44Descrizione4);
    CAMPO(a, Bol44Descrizione5); CAMPO(a, BolCoDiceMS); CAMPO(a, Bol45Aggiustamento); CAMPO(a, BolValoreNolo);
    CAMPO(a, ValoreStatistico); CAMPO(a, BolCntNum);
    righe << QStringLiteral("Bol46ValoreStatistico=") + v(TestoValoreStatistico(a));
    // The row number is put in by the first arg call and the four values by a single second one. A
    // percent sign inside a value is therefore not taken for another placeholder.
    for (int r = 0; r < 7; ++r) {
        const auto& riga = a.RigheValore[r];
        righe << QStringLiteral("riga%1=%2 %3 %4 %5").arg(r).arg(v(riga.Moneta), v(riga.Importo), v(riga.Cambio),
                                                          v(riga.Forzato));
    }
    // The codes carry no label: their order and number are what is compared, next to BolCntNum
    // above.
    for (const auto& c : a.BolCntSigla) righe << v(c);
    return righe.join(QLatin1Char('\n')).toStdString();
}

std::string descrivi(const TipoRecTributi& r) {
    QStringList righe;
    CAMPO(r, Bol47Tributo); CAMPO(r, Bol47Imponibile); CAMPO(r, Bol47Aliquota); CAMPO(r, Bol47Importo);
    CAMPO(r, Bol47Pagamento); CAMPO(r, Bol47Calcolo); CAMPO(r, Bol47TotaleImpA); CAMPO(r, Bol47TotaleImpF);
    CAMPO(r, Bol47TotaleImpG); CAMPO(r, Bol47SubTotImp); CAMPO(r, Bol47SubTotPag); CAMPO(r, Bol47TotaleImp);
    CAMPO(r, Bol47TotalePag);
    return righe.join(QLatin1Char('\n')).toStdString();
}

// The count comes first and then one line per document, so a count that disagrees with the list
// shows even when the listed documents are right.
std::string descrivi(const TipoRecDocumenti& d) {
    QStringList righe{QStringLiteral("BolDocNum=%1").arg(d.BolDocNum)};
    for (const auto& x : d.Documenti)
        righe << QStringList{v(x.BolDocCod), v(x.BolDocNaz), v(x.BolDocAnno), v(x.BolDocDes), v(x.BolDocQta),
                             v(x.BolDocUM), v(x.BolDocFlgD), v(x.BolDocFlgP)}
                     .join(QLatin1Char(' '));
    return righe.join(QLatin1Char('\n')).toStdString();
}

std::string descrivi(const TipoRecPiede& p) {
    QStringList righe;
    CAMPO(p, Bol48DilazioniPagamento); CAMPO(p, Bol49Magazzino); CAMPO(p, BolScadTI); CAMPO(p, BolMagazAl);
    CAMPO(p, BolBDescrizione); CAMPO(p, Bol50ObbligatoPiva); CAMPO(p, Bol50Descrizione); CAMPO(p, Bol50Rappresentante);
    CAMPO(p, Bol50Luogo); CAMPO(p, BolCDescrizione); CAMPO(p, Bol51Ufficio); CAMPO(p, Bol52Garanzia);
    CAMPO(p, Bol52Garanzia2); CAMPO(p, Bol52GaranziaCoDice); CAMPO(p, Bol53UfficioDestinazione); CAMPO(p, Bol54Firma);
    CAMPO(p, Bol54Luogo); CAMPO(p, BolJriga);
    return righe.join(QLatin1Char('\n')).toStdString();
}

#undef CAMPO

// Fields whose exact text does not matter get generated texts, in a fixed order. Numbers, dates
// and the values that the tests look for later are written out, such as "12" in Bol04Distinta,
// which must come back as the number 12.
void riempiTestata(TipoRecTestata& t) {
    Testi x;
    t.BolSpKmitt = 11; t.BolSpKdest = 12; t.BolSpKfatt = 13; t.BolSpKsped = 14; t.BolDistinta = 15;
    t.BolCumulativa = "S";
    t.BolTNLordo = 101.5; t.BolTNNetto = 99.25; t.BolTNAptPt = "MXP"; t.BolTNAptDs = "JFK";
    t.MoneteNolo = {"400", "400", "EU", "EU"};
    t.ImportiNolo = {300, 200, 60.5, 39.5};
    t.BolTNTotPrc = 12.5;
    t.BolDataAccettazione = 45000; t.BolDataA7 = 44000; t.BolNumeroA7 = 777; x(t.BolCinA7); t.BolNumA93 = 93;
    x(t.BolAWB1); x(t.BolAWB2); x(t.BolAWB3); x(t.BolContoDebitoG); x(t.BolContoDebitoF);
    t.BolScadPagG = 45010; t.BolScadPagF = 45020; x(t.BolDFS); x(t.BolRiqSemplificata); t.BolPreavviso = 3;
    t.BolSeriePS = "SERIE01"; t.BolNumeroPS = 4321; t.BolDataPS = 45005; x(t.BolDestinatarioPS); t.BolScaricoPS = 55;
    x(t.SubTotaliPagamento[0]); x(t.SubTotaliPagamento[1]); x(t.BolTotalePag);
    t.BolTotfattMoneta = "400"; t.ImportoFatturaValuta = 1234.56; t.ImportoFatturaEuro = 0;
    t.BolAnticipo = 10.5; t.BolPagImp = 20.25; t.BolPagData = 45030; t.BolRiq29C = "IT123456";
    t.BolDocDes = {"DOC UNO", "DOC DUE", "DOC TRE", "DOC QUATTRO"}; t.BolDocCod = "Y901"; t.BolEsentN = "ESE123";
    x(t.BolSezioneDoganale); x(t.BolNostre);
    for (auto& c : t.BolADescrizione) x(c);
    x(t.Bol01Formulario); x(t.Bol01Dichiarazione); x(t.Bol01Transito);
    t.Bol02SpeditorePiva = "DE123456789";
    for (auto& c : t.Bol02Speditore) x(c);
    x(t.Bol03Casella1); x(t.Bol03Casella2);
    t.Bol04Distinta = "12"; t.Bol05Articoli = 3; t.Bol06TotaleColli = 150;
    x(t.Bol08DestinatarioPiva);
    for (auto& c : t.Bol08Destinatario) x(c);
    x(t.Bol09Descrizione1);
    for (auto& c : t.Bol09Descrizione) x(c);
    x(t.Bol10PPrimaDestinazione); x(t.Bol11PTransazione); t.ElementiValore = 1500.75; x(t.Bol13PAC);
    t.Bol14DichiaranteTRap = 2; x(t.Bol14DichiarantePiva); x(t.Bol14Dichiarante1);
    for (auto& c : t.Bol14Dichiarante) x(c);
    x(t.Bol15PSpedizione); x(t.Bol15CasellaA); x(t.Bol15CasellaB); x(t.Bol16POrigine);
    t.Bol17PDestinazione = "ITALIA"; t.Bol17CasellaA = "IT"; x(t.Bol17CasellaB);
    x(t.Bol18Tipo); x(t.Bol18MezzoPartenza); x(t.Bol18Nazione); t.Bol19Ctr = "1"; x(t.Bol20ResaCoDice);
    x(t.Bol20ResaLuogo); t.Bol20ResaStato = "2"; x(t.Bol21Tipo); x(t.Bol21MezzoFrontiera); x(t.Bol21Nazione);
    // The two characters of Bol24Transazione are stored in two columns: "12" is later expected as
    // "1" in Bol24Transazione1 and "2" in Bol24Transazione2.
    x(t.Bol22MonetaFatturato); t.Bol22ImportoFatturato = 1234.56; t.Bol23Cambio = 1.0856; t.Bol24Transazione = "12";
    x(t.Bol25TrasportoFrontiera); x(t.Bol26TrasportoInterno); x(t.Bol27LuogoCarico);
    for (auto& c : t.Bol28Descrizione) x(c);
    x(t.Bol29UfficioUscita); x(t.Bol30Localizzazione);
    t.BolCFPI1 = "CF1"; t.BolCFPI2 = "CF2";
    t.BolTotaleLordo = 100.5; t.BolTotaleNetto = 90.25; t.BolTotaleImpA = 1.5; t.BolTotaleImpF = 2.5;
    t.BolTotaleImpG = 3.5; t.SubTotaliImporto = {4.5, 5.5}; t.BolTotaleImp = 10;
}

// Works like riempiTestata, with a counter of its own. The arrays are filled element by element,
// so neighbouring lines of the same box hold different texts.
void riempiPiede(TipoRecPiede& p) {
    Testi x;
    x(p.Bol48DilazioniPagamento); x(p.Bol49Magazzino); p.BolScadTI = 45100; p.BolMagazAl = 45200;
    for (auto& c : p.BolBDescrizione) x(c);
    x(p.Bol50ObbligatoPiva);
    for (auto& c : p.Bol50Descrizione) x(c);
    x(p.Bol50Rappresentante); x(p.Bol50Luogo);
    for (auto& c : p.BolCDescrizione) x(c);
    for (auto& c : p.Bol51Ufficio) x(c);
    x(p.Bol52Garanzia); x(p.Bol52Garanzia2); x(p.Bol52GaranziaCoDice); x(p.Bol53UfficioDestinazione);
    for (auto& c : p.Bol54Firma) x(c);
    x(p.Bol54Luogo);
    for (auto& c : p.BolJriga) x(c);
    // Leading blanks of a footer text are part of it.
    p.BolBDescrizione[0] = "  ABC";
}

// Fills the shared article, tax and document records for article n, without saving them. The
// amounts and the number of containers, tax lines and documents all grow with n, so data from a
// neighbouring article is recognised.
void riempiArticolo(int n) {
    auto& a = stato::modello.RecArticolo;
    Testi x;
    // Moves the start of the generated texts by seven for each article: the first text begins with
    // H for article 1, O for article 2 and V for article 3. Without it all the articles would hold
    // the same texts and a leak between them would go unseen.
    x.n = n * 7;
    x(a.BolCodColli1); x(a.BolDesColli1); a.BolQtaColli1 = 10 * n; x(a.BolCodColli2); x(a.BolDesColli2);
    a.BolQtaColli2 = n;
    x(a.Bol31Descrizione1);
    for (auto& c : a.Bol31Descrizione) x(c);
    // Bol31Descrizione1 is a field by itself and the array starts at column 2, so index 6 is the
    // column Bol31Descrizione8, where the test looks for this text.
    a.Bol31Descrizione[6] = QStringLiteral("~COMPRESSA");
    a.Bol32Articolo = QString::number(n);
    x(a.Bol33Taric8); x(a.Bol33Taric2); x(a.Bol33Addizionale1); x(a.Bol33Addizionale2);
    a.Bol34POrigineA = "400"; x(a.Bol34POrigineB); a.Bol35Lordo = n + 0.5; x(a.Bol36);
    a.Bol37Regime = "4000"; a.Bol37RegimeSpeciale = "A"; a.Bol38Netto = n; x(a.Bol39Contingenti);
    a.Bol40PrecAllibramento = QStringLiteral("X 123 %1").arg(n); a.Bol40RegPrecedente = QStringLiteral("Z MRN %1").arg(n);
    a.Bol41SecondaUnita = 2.25; a.Bol42PrezzoArticolo = 1000.5; x(a.Bol43MV);
    x(a.Bol44Descrizione1); x(a.Bol44Descrizione2); x(a.Bol44Descrizione3); x(a.Bol44Descrizione4);
    x(a.Bol44Descrizione5); x(a.BolCoDiceMS); a.Bol45Aggiustamento = -12.3;
    a.BolValoreNolo = 33.33 * n; a.ValoreStatistico = 1100.75 + n;
    const char* monete[7] = {"400", "400", "EU", "EU", "US", "EU", "EU"};
    for (int r = 0; r < 7; ++r) {
        a.RigheValore[r].Moneta = QLatin1String(monete[r]);
        // Each row has its own amount: article 2 has 102.5 in row 0, 203 in row 1 and 705.5 in row
        // 6. Only row 0 gets an exchange rate other than 1.
        a.RigheValore[r].Importo = 100.5 * (r + 1) + n;
        a.RigheValore[r].Cambio = r == 0 ? 1.0856 : 1;
        // Only rows 1 to 3 are given a flag here, and "S" goes to the middle one, so a flag read
        // from the row before or after is noticed.
        if (r >= 1 && r <= 3) a.RigheValore[r].Forzato = r == 2 ? "S" : " ";
    }
    a.BolCntNum = uint8_t(n);
    // The list is emptied first because the codes are appended; otherwise article 2 would also
    // carry the code of article 1 and disagree with BolCntNum. Article 2 ends up with MSCU1234560
    // and MSCU1234561.
    a.BolCntSigla.clear();
    for (int i = 0; i < n; ++i) a.BolCntSigla.push_back(QStringLiteral("MSCU%1").arg(1234560 + i));

    auto& t = stato::modello.RecTributi;
    // Article n gets n + 1 tax lines, so the lines of an article filled earlier have to be cleared
    // first. Article 2 uses indexes 0 to 2 and leaves the fourth line empty, which the test checks
    // in the row.
    AzzeraTributi(stato::modello.RecTributi);
    for (int i = 0; i < n + 1; ++i) {
        t.Bol47Tributo[i] = i == 0 ? "A00S" : "B00";
        t.Bol47Imponibile[i] = 1000 + i;
        t.Bol47Aliquota[i] = 22;
        t.Bol47Importo[i] = 220.5 + i;
        t.Bol47Pagamento[i] = i % 2 ? "F" : "A";
        t.Bol47Calcolo[i] = "%";
    }
    t.Bol47Aliquota[n].reset();  // a rate never typed comes back blank, not 0
    // The totals are the amounts of the first two lines, 220.5 + 221.5 = 442, whatever n is. For
    // article 2 the three lines add up to 664.5, so these are values to be carried through, not
    // sums of the lines.
    t.Bol47TotaleImpA = 220.5; t.Bol47TotaleImpF = 221.5; t.Bol47TotaleImpG = 0;
    t.Bol47SubTotImp = {220.5, 221.5}; t.Bol47SubTotPag[0] = "A"; t.Bol47SubTotPag[1] = "F";
    t.Bol47TotaleImp = 442; t.Bol47TotalePag = " ";

    auto& d = stato::modello.RecDocumenti;
    // The documents are appended too, so the previous article's list must go before the loop.
    d.svuota();
    for (int i = 0; i < n; ++i) {
        DocumentoAllegato doc;
        // The blank in front of N380, and those around the description below, are there to be
        // lost: the test expects the row to hold the trimmed texts.
        doc.BolDocCod = i == 0 ? " N380" : "Y900";
        doc.BolDocNaz = "IT";
        doc.BolDocAnno = int16_t(2020 + i);
        doc.BolDocDes = QStringLiteral(" FATT %1 ").arg(n);
        doc.BolDocQta = 1.5 * (i + 1);
        doc.BolDocUM = "KG";
        // The two flags are opposite in every document (0 and 1, then 1 and 0), so reading one in
        // place of the other shows.
        doc.BolDocFlgD = uint8_t(i % 2);
        doc.BolDocFlgP = uint8_t((i + 1) % 2);
        d.Documenti.push_back(doc);
    }
    // Must equal the number of documents in the list, since both are described and compared.
    d.BolDocNum = uint8_t(n);
}

// A new model whose rows the records were just written to.
void nuovoModello() {
    // The key is set to 0 before the call so that the check for a positive key proves that
    // CreaRigheModello assigned one. The flow "I" and the code "IMP" are set before the rows are
    // created and are looked for later in BolImEx and BolDichiarante.
    stato::modello.RifModello = 0;
    stato::impostazioni.TipoFlusso = "I";
    stato::modello.TipoDichiarazione.DicCodice = "IMP";
    ASSERT_EQ(CreaRigheModello().numero, 0);
    ASSERT_GT(stato::modello.RifModello, 0);
}

// Reads one column straight from the table, so a test sees what was stored and not what a record
// makes of it. It takes the first row that matches, and returns an invalid, hence null, variant
// when there is none.
QVariant colonna(const QString& tabella, const QString& nome, const QString& dove = QStringLiteral("1")) {
    auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(nome, tabella, dove));
    return rs->eof() ? QVariant() : rs->field(nome);
}

// Places the shared header recordset on the row of the current model. RifModello must be set
// before the call, and the loading functions then read from that position.
bool apriTestata() {
    ApriModelloBase();
    stato::archivi.RsModelloBase->seek(QStringLiteral("="), {stato::modello.RifModello});
    return !stato::archivi.RsModelloBase->noMatch();
}

// Loads one article of the current model into the shared records, the way back from riempiArticolo
// and SalvaArticoloCorrente. RifModello and the header must already be in place.
void caricaArticolo(int n) {
    stato::modello.StatoArticoli.ArticoloCorrente = uint8_t(n);
    // Clearing comes before the searches, so an article or tax row that is not found leaves an
    // empty record instead of the previous article's values.
    AzzeraArticolo(stato::modello.RecArticolo, stato::modello.RecTributi);
    ApriModelloArticoli();
    ApriModelloTributi();
    ApriModelloDocAll();
    stato::archivi.RsArticoli->seek(QStringLiteral("="), {stato::modello.RifModello, n});
    if (!stato::archivi.RsArticoli->noMatch())
        ArticoloDaTabella(*stato::archivi.RsArticoli, stato::modello.RecArticolo, stato::modello.DefaultArticolo,
                          stato::modello.RecTestata.TotaleSecondaUnita);
    stato::archivi.RsTributi->seek(QStringLiteral("="), {stato::modello.RifModello, n});
    if (!stato::archivi.RsTributi->noMatch()) TributiDaTabella(*stato::archivi.RsTributi, stato::modello.RecTributi);
    // No search comes before this call, unlike the two above: the model and article keys are
    // handed over with the recordset.
    DocAllegatiDaTabella(stato::archivi.RsDocAll.get(), stato::modello.RifModello, uint8_t(n), stato::modello.RecDocumenti);
}

}  // namespace

class ModelRecords : public vk::test::OnEachEngine {};
VK_ON_EACH_ENGINE(ModelRecords);

TEST_P(ModelRecords, AWholeModelComesBackFieldForField) {
    CompanyFixture company(GetParam());
    vk::ScopedMessageBoxes boxes;
    // Every column the records read and write is a column of the schema.
    QStringList sconosciute;
    // Collects the names reported as unknown instead of stopping at the first, so one run lists
    // every misspelt column as table.column.
    colonne::ColonnaSconosciuta = [&](const QString& t, const QString& c) { sconosciute << t + QLatin1Char('.') + c; };
    // The records are shared state that outlives a test, so each test clears them before creating
    // its own model.
    AzzeraModello();
    nuovoModello();

    riempiTestata(stato::modello.RecTestata);
    riempiPiede(stato::modello.RecPiede);
    stato::modello.TotaliDichiarati = {3, 150, 100.5, 90.25, 6.75, 1234.56, 300};
    stato::modello.DataDichiarazioneScelta = 44999;
    // The header and footer are saved before the articles, in a call of their own; each article
    // below is then saved by itself.
    ASSERT_EQ(SalvaTestataEPiede().numero, 0);
    std::vector<std::string> articoli, tributi;
    std::vector<TipoRecDocumenti> documenti;
    for (int n = 1; n <= 3; ++n) {
        riempiArticolo(n);
        // The save takes the article to write from the shared state, so the number must be set
        // before every call.
        stato::modello.StatoArticoli.ArticoloCorrente = uint8_t(n);
        ASSERT_EQ(SalvaArticoloCorrente().numero, 0) << n;
        // The expected text is taken after the save, so it describes the record as the save leaves
        // it.
        articoli.push_back(descrivi(stato::modello.RecArticolo));
        tributi.push_back(descrivi(stato::modello.RecTributi));
        // The documents are kept as a record, not as text, because their expected values still
        // have to be trimmed before the comparison.
        documenti.push_back(stato::modello.RecDocumenti);
    }
    const std::string testata = descrivi(stato::modello.RecTestata), piede = descrivi(stato::modello.RecPiede);
    // The key is kept outside the shared state and put back before reading; it is the only link to
    // the stored model.
    const int32_t chiave = stato::modello.RifModello;

    // Another model in between: nothing of it may show in the one read back.
    AzzeraModello();
    stato::modello.TotaliDichiarati = {};
    // Proves that the shared header is really empty, so whatever matches later must have come from
    // the database.
    EXPECT_EQ(descrivi(stato::modello.RecTestata), descrivi(TipoRecTestata{}));
    ChiudiModelloBase();
    ChiudiModelloPiede();

    stato::modello.RifModello = chiave;
    // The header row has to be found first, because CaricaTestataModello takes no arguments and
    // works on the shared state this call prepares.
    ASSERT_TRUE(apriTestata());
    CaricaTestataModello();
    ApriModelloPiede();
    stato::archivi.RsPiede->seek(QStringLiteral("="), {stato::modello.RifModello});
    ASSERT_FALSE(stato::archivi.RsPiede->noMatch());
    PiedeDaTabella(*stato::archivi.RsPiede, stato::modello.RecPiede);
    EXPECT_EQ(descrivi(stato::modello.RecTestata), testata);
    EXPECT_EQ(descrivi(stato::modello.RecPiede), piede);
    EXPECT_EQ(stato::modello.DataDichiarazioneScelta, 44999);
    // These values are worked out while loading and are not part of the description, so they are
    // checked one by one: three articles, the list number 12 from the text "12", and the rate
    // 1.0856 as a number.
    EXPECT_EQ(stato::modello.StatoArticoli.NumeroArticoli, 3);
    EXPECT_EQ(stato::modello.RecTestata.NumeroFogli, 2);
    EXPECT_EQ(stato::modello.RecTestata.NumeroDistinte, 12);
    EXPECT_EQ(stato::modello.RecTestata.TotaleColli, 150);
    EXPECT_EQ(stato::modello.RecTestata.ElementiValore, std::optional<double>(1500.75));
    EXPECT_DOUBLE_EQ(stato::modello.RecTestata.ValoreCambio, 1.0856);
    EXPECT_EQ(stato::modello.DocCodDaApplicare, QStringLiteral("Y901"));

    // Articles in the opposite order, each cleared before: no field of one leaks into another.
    for (int n = 3; n >= 1; --n) {
        caricaArticolo(n);
        // Articles are numbered from 1 and the lists from 0, hence n - 1.
        EXPECT_EQ(descrivi(stato::modello.RecArticolo), articoli[size_t(n - 1)]) << "article " << n;
        EXPECT_EQ(descrivi(stato::modello.RecTributi), tributi[size_t(n - 1)]) << "article " << n;
        // Leading blanks typed in a document field do not reach the row.
        TipoRecDocumenti attesi = documenti[size_t(n - 1)];
        // Turns the documents as typed into the documents as stored: " N380" becomes "N380" and "
        // FATT 2 " becomes "FATT 2". Only these two fields are given outer blanks.
        for (auto& d : attesi.Documenti) {
            d.BolDocCod = d.BolDocCod.trimmed();
            d.BolDocDes = d.BolDocDes.trimmed();
        }
        const std::string atteso = descrivi(attesi);
        EXPECT_EQ(descrivi(stato::modello.RecDocumenti), atteso) << "article " << n;
    }

    // What the rows hold: trims as each record's save does them.
    const QString dove = QStringLiteral("BolBaseRif = %1 AND Bol32Articolo = 2").arg(chiave);
    EXPECT_EQ(colonna("ModelloArticoli", "Bol40PrecAllibramento", dove).toString(), QStringLiteral("X 123 2"));
    EXPECT_EQ(colonna("ModelloArticoli", "Bol35Lordo", dove).toDouble(), 2.5);
    // Column numbers start at 1, so BolCntSigla2 is the second code of article 2. That article has
    // two containers, which leaves column 3 unused.
    EXPECT_EQ(colonna("ModelloArticoli", "BolCntSigla2", dove).toString(), QStringLiteral("MSCU1234561"));
    EXPECT_EQ(colonna("ModelloArticoli", "BolCntSigla3", dove).toString(), QString(""));
    // An unused column holds an empty text, not null. The check also proves that the row was
    // found, since a missing row would give an empty string above as well.
    EXPECT_FALSE(colonna("ModelloArticoli", "BolCntSigla3", dove).isNull());
    EXPECT_EQ(colonna("ModelloArticoli", "Bol31Descrizione8", dove).toString(), QStringLiteral("~COMPRESSA"));
    const QString doc = QStringLiteral("BolBaseRif = %1 AND BolBaseArt = 2").arg(chiave);
    // The documents have their own key column for the article, BolBaseArt, hence the separate
    // condition. Article 2 has two documents, so the third set of columns must be empty, with year
    // 0.
    EXPECT_EQ(colonna("ModelloDocAll", "BolDocCod1", doc).toString(), QStringLiteral("N380"));
    EXPECT_EQ(colonna("ModelloDocAll", "BolDocDes2", doc).toString(), QStringLiteral("FATT 2"));
    EXPECT_EQ(colonna("ModelloDocAll", "BolDocCod3", doc).toString(), QString(""));
    EXPECT_EQ(colonna("ModelloDocAll", "BolDocAnno3", doc).toInt(), 0);
    EXPECT_EQ(colonna("ModelloDocAll", "BolDocFlgD3", doc).toString(), QString(""));
    EXPECT_EQ(colonna("ModelloTributi", "Bol47Tributo4", dove).toString(), QString(""));
    EXPECT_EQ(colonna("ModelloTributi", "Bol47Tributo1", dove).toString(), QStringLiteral("A00S"));
    const QString piedeDove = QStringLiteral("BolBaseRif = %1").arg(chiave);
    // Footer texts keep the leading blanks that document fields lose, so trimming cannot be done
    // alike for all tables.
    EXPECT_EQ(colonna("ModelloPiede", "BolBDescrizione1", piedeDove).toString(), QStringLiteral("  ABC"));
    const QString testataDove = QStringLiteral("BolKey = %1").arg(chiave);
    EXPECT_EQ(colonna("ModelloBase", "BolImEx", testataDove).toString(), QStringLiteral("I"));
    EXPECT_EQ(colonna("ModelloBase", "BolDichiarante", testataDove).toString(), QStringLiteral("IMP"));
    EXPECT_EQ(colonna("ModelloBase", "Bol24Transazione1", testataDove).toString(), QStringLiteral("1"));
    EXPECT_EQ(colonna("ModelloBase", "Bol24Transazione2", testataDove).toString(), QStringLiteral("2"));
    EXPECT_EQ(colonna("ModelloBase", "BolTotfattImporto", testataDove).toDouble(), 1234.56);
    EXPECT_EQ(colonna("ModelloBase", "BolTotQuadrNolo", testataDove).toDouble(), 300);
    EXPECT_EQ(colonna("ModelloBase", "BolTotQuadrColli", testataDove).toInt(), 150);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
    // The hook refers to the local list of names, so it is taken off before that list goes out of
    // scope.
    colonne::ColonnaSconosciuta = nullptr;
    EXPECT_TRUE(sconosciute.isEmpty()) << sconosciute.join(", ").toStdString();
}

TEST_P(ModelRecords, AFailureInTheMiddleOfASaveLeavesTheDatabaseAsBefore) {
    CompanyFixture company(GetParam());
    vk::ScopedMessageBoxes boxes;
    AzzeraModello();
    // One complete model with one article is saved first, so each failing save below has existing
    // rows that it could damage.
    nuovoModello();
    riempiTestata(stato::modello.RecTestata);
    riempiPiede(stato::modello.RecPiede);
    ASSERT_EQ(SalvaTestataEPiede().numero, 0);
    riempiArticolo(1);
    stato::modello.StatoArticoli.ArticoloCorrente = 1;
    ASSERT_EQ(SalvaArticoloCorrente().numero, 0);

    // Turns every column of every row in the five tables into text. The rows are sorted, so the
    // order in which a table returns them does not matter and two equal strings mean the same
    // contents.
    auto istantanea = [] {
        QStringList righe;
        for (const char* t : {"ModelloBase", "ModelloPiede", "ModelloArticoli", "ModelloTributi", "ModelloDocAll"}) {
            auto rs = stato::archivi.DbModelli.openSnapshot(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
            for (; !rs->eof(); rs->moveNext()) {
                QStringList valori;
                for (int i = 0; i < rs->fieldCount(); ++i) valori << rs->field(rs->fieldName(i)).toString();
                righe << valori.join(QLatin1Char('|'));
            }
        }
        righe.sort();
        return righe.join(QLatin1Char('\n')).toStdString();
    };
    const std::string prima = istantanea();

    // The header stops at a currency too long for its column, half-way
    // through the row: neither the header nor the footer is changed.
    stato::modello.RecTestata.Bol02Speditore[0] = "CAMBIATO";
    stato::modello.RecTestata.BolTotfattMoneta = "EURO";
    // The footer gets a valid change along with the bad header, so a footer written outside the
    // header's transaction would show in the comparison.
    stato::modello.RecPiede.Bol54Luogo = "CAMBIATO";
    const ErroreDati testata = SalvaTestataEPiede();
    EXPECT_EQ(testata.numero, 3163);
    EXPECT_TRUE(testata.testo.startsWith("ERRORE NEL SALVATAGGIO DATI DELLA TESTATA\n3163")) << testata.testo.toStdString();
    EXPECT_EQ(istantanea(), prima);

    // The article's invoice currency fails after its documents were written:
    // documents, article and tax lines all stay as they were.
    riempiArticolo(2);
    // Article 2's data is aimed at the stored article 1, which has one document where the new data
    // has two. Rows left behind by the failed save would therefore differ from the first snapshot.
    stato::modello.StatoArticoli.ArticoloCorrente = 1;
    // Has to follow riempiArticolo, which sets this currency to a valid "400".
    stato::modello.RecArticolo.RigheValore[0].Moneta = "EURO";
    const ErroreDati articolo = SalvaArticoloCorrente();
    EXPECT_EQ(articolo.numero, 3163);
    EXPECT_TRUE(articolo.testo.startsWith("ERRORI NEL SALVATAGGIO DATI DELL'ARTICOLO\n3163")) << articolo.testo.toStdString();
    EXPECT_EQ(istantanea(), prima);

    // The tax row refused by the database after documents and article were
    // stored: the whole article goes back.
    riempiArticolo(2);
    stato::modello.StatoArticoli.ArticoloCorrente = 2;
    company.refuseWrites("guasto", "INSERT", "ModelloTributi", "disco pieno");
    const ErroreDati tributi = SalvaArticoloCorrente();
    EXPECT_NE(tributi.numero, 0);
    EXPECT_TRUE(tributi.testo.contains("disco pieno")) << tributi.testo.toStdString();
    EXPECT_EQ(tributi.titolo, "VORKAN: ERRORE UPDATE");
    EXPECT_EQ(istantanea(), prima);
    // After three failed saves no transaction may remain open, or the next save would run inside
    // it and not be stored by its own commit.
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}

namespace {

// A header column's bytes as the file holds them, read behind the layer.
std::string byteDelFile(const QString& file, const char* colonna, int chiave) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // hex() returns the stored bytes as plain digits, even when they are not valid text. A
        // column name cannot be bound as a parameter, so it is joined into the statement; the key
        // is bound.
        const std::string sql = std::string("SELECT hex(") + colonna + ") FROM ModelloBase WHERE BolKey = ?";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_int(st, 1, chiave);
            // The text belongs to the statement and is gone once that is finalized, so it is
            // copied into the string here.
            if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        // Also reached when the statement could not be prepared; finalizing a null statement does
        // nothing. In the same way the close below runs even if opening failed, since SQLite may
        // still have handed out a handle.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

}  // namespace

// A header whose sender another program of the office wrote in bytes that
// are no UTF-8 (41 FF 42): opened and saved with another field changed,
// the sender keeps the file's bytes (the record, saved whole, reads it as
// "A\uFFFDB"); changed itself, it is written as typed.
TEST(ModelRecordsOnFiles, ATextInBytesOfAnotherEncodingIsKeptByASaveThatLeavesIt) {
    CompanyFixture company;
    vk::ScopedMessageBoxes boxes;
    AzzeraModello();
    nuovoModello();
    const int chiave = stato::modello.RifModello;
    // The cast marks the three bytes as text without converting them, so the column holds a text
    // that is not valid UTF-8.
    company.sql(QStringLiteral("UPDATE ModelloBase SET Bol02Speditore1 = CAST(X'41FF42' AS TEXT) WHERE BolKey = ?"), {chiave});
    // One round of opening, changing a single sender line and saving. The row is read again each
    // time, so the second round starts from what the first one left in the file.
    const auto apriESalva = [&](int riga, const QString& testo) {
        AzzeraModello();
        stato::modello.RifModello = chiave;
        ASSERT_TRUE(apriTestata());
        uint8_t articoli = 0;
        TestataDaTabella(*stato::archivi.RsModelloBase, stato::modello.RecTestata, articoli, QString(), QString());
        // Byte FF is read as the replacement character. Writing that back would store 41 EF BF BD
        // 42, so the save has to recognise that this field was not changed.
        EXPECT_EQ(stato::modello.RecTestata.Bol02Speditore[0].trimmed(), QStringLiteral("A\uFFFDB"));
        stato::modello.RecTestata.Bol02Speditore[riga] = testo;
        ASSERT_EQ(SalvaTestataEPiede().numero, 0);
    };
    apriESalva(1, QStringLiteral("VIA ROMA 1"));
    // Only the second sender line was changed: the first keeps its three bytes, while the second
    // holds "VIA ROMA 1" with no padding blanks.
    EXPECT_EQ(byteDelFile(company.doganaPath(), "Bol02Speditore1", chiave), "41FF42");
    EXPECT_EQ(byteDelFile(company.doganaPath(), "Bol02Speditore2", chiave), "56494120524F4D412031");
    // Now the damaged line itself is replaced, and the new text must win over the preserved bytes.
    apriESalva(0, QStringLiteral("ACME"));
    EXPECT_EQ(byteDelFile(company.doganaPath(), "Bol02Speditore1", chiave), "41434D45");
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
}
