#include "editor/articles/calcoli_articolo.h"

#include "data/stato_dati.h"
#include "common/decimal_rounding.h"
#include "common/null_values.h"
#include "common/number_text.h"
#include "data/codici_tributo.h"
#include "data/rec_articolo.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "data/righe_articoli.h"
#include "data/ripartizione_noli.h"
#include "data/tabelle_condivise.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/core/message_box.h"

#include <QStringList>
#include <utility>

namespace {

const QString kTitoloAvviso = QStringLiteral("VORKAN - ATTENZIONE");

// The patterns of the header's delivery term for the place state in use;
// true when RESE does not hold the term (which then brings no patterns).
bool leggiResa(SchemiResa& schemi, ErroreDati& errore) {
    const QString codice = stato::modello.RecTestata.Bol20ResaCoDice.testo();
    const std::optional<RigaResa> riga = LeggiResa(codice, errore);
    if (errore) return false;
    const bool mancante = !riga && !codice.trimmed().isEmpty();
    // The term kept for the header's checks is the one just read (none: no patterns).
    stato::esiti.RecResa.PrendiRiga(riga.value_or(RigaResa{}));
    // The header offers three place states; any other has no patterns.
    const size_t stato = stato::esiti.RecResa.StatoResaScelto;
    if (stato < 3)
        schemi = {stato::esiti.RecResa.RIQ12[stato], stato::esiti.RecResa.DAZIO[stato], stato::esiti.RecResa.IVA[stato], stato::esiti.RecResa.RIQ46[stato]};
    return mancante;
}

QString elenco(const std::vector<int>& numeri) {
    QStringList testi;
    for (int n : numeri) testi << QString::number(n);
    return testi.join(QStringLiteral(", "));
}

// The customs rate of the header's total freight currency, asked only when
// some freight is in another currency and the header's is not the euro, so
// that the rates form does not come up for nothing. `inEuro`: also when some
// freight is to be turned into euro at that rate (it has no currency, or no
// rate, of its own). None when the rates could not be read and the operator
// cancelled: a rate not read is no missing rate to reckon without.
std::optional<double> cambioTestata(const QString& monetaTestata, const std::vector<RigaTotaliArticolo>& righe,
                                    bool inEuro = false) {
    const QString valuta = monetaTestata.trimmed();
    if (valuta.isEmpty() || valuta == stato::impostazioni.NazioneComunitaria) return 1;
    for (const RigaTotaliArticolo& r : righe) {
        for (size_t k = 0; k < 3; ++k) {
            const QString& moneta = r.MoneteNolo[k];
            const bool altra = !moneta.isEmpty() && moneta != valuta;
            const bool aCambioTestata = inEuro && (moneta.isEmpty() || (moneta == valuta && r.CambiNolo[k] <= 0));
            if (r.ImportiNolo[k] != 0 && (altra || aCambioTestata)) {
                QString m = valuta;
                return CambioLettoConRiprova(m, stato::modello.DataAccettazioneScelta);
            }
        }
    }
    return 0;
}

// The model's article rows, read again while they cannot be and the
// operator answers Retry; none after Cancel, when the totals are not to be
// computed at all rather than from the rows that could be read.
std::optional<std::vector<RigaTotaliArticolo>> righeConRiprova() {
    for (;;) {
        ErroreDati errore;
        auto righe = LeggiRigheArticoli(stato::modello.RifModello, &errore);
        if (righe || !ChiediRiprova(errore)) return righe;
    }
}

// Writes the totals both procedures compute.
void scriviTotali(const TotaliModello& t) {
    auto& h = stato::modello.RecTestata;
    h.TotaleArticoli = t.TotaleArticoli;
    h.FoglioIniziale = t.FoglioIniziale;
    h.NumeroFogli = t.NumeroFogli;
    h.TotaleColli = t.TotaleColli;
    h.ElementiValore = t.TotaleElementiValore;
    h.BolTotaleLordo = t.BolTotaleLordo;
    h.BolTotaleNetto = t.BolTotaleNetto;
    h.TotaleSecondaUnita = t.TotaleSecondaUnita;
    h.BolTotfattMoneta = t.BolTotfattMoneta;
    h.ImportoFatturaValuta = t.ImportoFatturaValuta;
    h.ImportoFatturaEuro = t.ImportoFatturaEuro;
    h.ImportoFatturato = t.TotaleFatturato;
}

}  // namespace

namespace {

// The valuation of an article's records as F9 gives it, with the header's
// delivery term, place state and debit accounts; nothing is told here.
EsitoLiquidaArticolo calcolaLiquidazione(const TipoRecArticolo& a, const TipoRecTributi& tributi) {
    EsitoLiquidaArticolo esito;
    DatiLiquidazione d;
    for (size_t g = 0; g < 7; ++g) d.Gruppi[g] = {a.RigheValore[g].Importo, a.RigheValore[g].Cambio};
    d.Conti = {stato::modello.RecTestata.BolContoDebitoG, stato::modello.RecTestata.BolContoDebitoF};
    d.Righe = RigheDaRecord(tributi);
    const TipoRecTaric taric = LeggiTaric(a.Bol33Taric8.testo(), esito.NonLetta).value_or(TipoRecTaric{});
    if (esito.NonLetta) return esito;
    d.DazioTaric = taric.DAZIO;
    d.IvaTaric = taric.IVA;
    esito.ResaMancante = leggiResa(d.Resa, esito.NonLetta);
    if (esito.NonLetta) return esito;
    // Without a term no pattern brings the invoice into the bases: the
    // article would be liquidated on a base of 0.
    esito.ResaNonIndicata = stato::modello.RecTestata.Bol20ResaCoDice.trimmed().isEmpty() && a.RigheValore[0].Importo != 0;
    if (esito.ResaNonIndicata) return esito;
    // A tax code not read leaves the valuation undone (told as NonLetta).
    esito.Calcolo = CalcolaLiquidazione(std::move(d), [&esito](const QString& codice) {
        const Lettura<TipoRecTributo> letto = LeggiTributo(codice);
        if (!letto.nonLetta()) return letto.oppure(CodiceTributoIgnoto());
        if (!esito.NonLetta) esito.NonLetta = letto.errore();
        return CodiceTributoIgnoto();
    });
    return esito;
}

// The valuation into the records: the tax lines with their totals, the
// freight, statistical value, item price and adjustment.
void applicaLiquidazione(const EsitoLiquidazione& e, TipoRecArticolo& a, TipoRecTributi& t) {
    RigheInRecord(e.Righe, t);
    const TotaliTributi& tot = e.Totali;
    t.Bol47TotaleImpA = tot.TotaleImpA;
    t.Bol47TotaleImpF = tot.TotaleImpF;
    t.Bol47TotaleImpG = tot.TotaleImpG;
    for (size_t c = 0; c < 2; ++c) {
        t.Bol47SubTotImp[c] = tot.SubTotImp[c];
        t.Bol47SubTotPag[c] = QString(tot.SubTotPag[c]);
    }
    t.Bol47TotaleImp = tot.TotaleImp;
    t.Bol47TotalePag = QString(tot.TotalePag);
    a.BolValoreNolo = e.ValoreNolo;
    a.ValoreStatistico = e.ValoreStatistico;
    a.Bol42PrezzoArticolo = Arrotonda(e.ValoreFattura, 2);
    a.Bol45Aggiustamento = Arrotonda(e.Aggiustamento, 2);
}

}  // namespace

EsitoLiquidaArticolo LiquidaArticolo(bool f9) {
    EsitoLiquidaArticolo esito = calcolaLiquidazione(stato::modello.RecArticolo, stato::modello.RecTributi);
    // The tables not read: asked about as a table that would not open; after
    // Cancel the article is not valued, and keeps its rows as they were.
    while (esito.NonLetta) {
        if (!ChiediRiprova(esito.NonLetta)) return esito;
        esito = calcolaLiquidazione(stato::modello.RecArticolo, stato::modello.RecTributi);
    }

    if (esito.ResaNonIndicata) {
        if (f9 || !stato::modifica.ResaVuotaSegnalata)
            vk::MsgBox(QStringLiteral("RESA NON INDICATA NEL RIQUADRO 20 DELLA TESTATA") + QLatin1Char('\n') +
                           QStringLiteral("ARTICOLO NON LIQUIDATO: INDICARE LA RESA E LIQUIDARE CON F9"),
                       vk::vbOKOnly | vk::vbExclamation, kTitoloAvviso);
        stato::modifica.ResaVuotaSegnalata = true;
        return esito;
    }
    stato::modifica.ResaVuotaSegnalata = false;

    const QString resa = stato::modello.RecTestata.Bol20ResaCoDice.trimmed();
    if (!esito.ResaMancante) {
        stato::modifica.ResaSegnalata.clear();
    } else if (resa != stato::modifica.ResaSegnalata) {
        stato::modifica.ResaSegnalata = resa;
        vk::MsgBox(QStringLiteral("RESA ") + resa + QStringLiteral(" INESISTENTE IN TABELLA") + QLatin1Char('\n') +
                       QStringLiteral("I NOLI NON ENTRANO NEL VALORE E NELLE BASI"),
                   vk::vbOKOnly | vk::vbExclamation, kTitoloAvviso);
    }

    const EsitoLiquidazione& e = esito.Calcolo;
    if (e.Riga405NonInserita && !stato::modifica.Riga405Segnalata)
        vk::MsgBox(QStringLiteral("IVA A DEDURRE SENZA RIGA 405: NESSUNA RIGA TRIBUTO LIBERA") + QLatin1Char('\n') +
                       QStringLiteral("LIBERARE UNA RIGA E RILIQUIDARE"),
                   vk::vbOKOnly | vk::vbExclamation, kTitoloAvviso);
    stato::modifica.Riga405Segnalata = e.Riga405NonInserita;
    applicaLiquidazione(e, stato::modello.RecArticolo, stato::modello.RecTributi);
    return esito;
}

QStringList CambiMancantiArticolo(QStringList& segnalate, bool ancora, QStringList* nonLette) {
    auto& gruppi = stato::modello.RecArticolo.RigheValore;
    QStringList valute;
    for (const RigaValore& g : gruppi)
        if (g.Importo != 0 && g.Cambio == 0 && !valute.contains(g.Moneta.trimmed())) valute << g.Moneta.trimmed();
    QStringList mancanti, daDire;
    for (const QString& valuta : valute) {
        if (!ancora && segnalate.contains(valuta)) {
            mancanti << valuta;
            continue;
        }
        QString codice = valuta;
        bool annullata = false;
        const double cambio = CambioValutaConRiprova(codice, stato::modello.DataAccettazioneScelta, &annullata).cambio;
        // Rates not read: the amounts still lack one, but the currency is
        // not known to lack it, and its box has said why.
        if (annullata) {
            mancanti << valuta;
            if (nonLette) *nonLette << valuta;
            continue;
        }
        if (cambio > 0) {
            for (RigaValore& g : gruppi)
                if (g.Importo != 0 && g.Cambio == 0 && g.Moneta.trimmed() == valuta) g.Cambio = cambio;
            segnalate.removeAll(valuta);
            continue;
        }
        mancanti << valuta;
        daDire << valuta;
        if (!segnalate.contains(valuta)) segnalate << valuta;
    }
    if (!daDire.isEmpty())
        vk::MsgBox(QStringLiteral("MONETA INESISTENTE O SENZA CAMBIO: ") + daDire.join(QStringLiteral(", ")) + QLatin1Char('\n') +
                       QStringLiteral("I SUOI IMPORTI VALGONO 0: INDICARE IL CAMBIO E LIQUIDARE CON F9"),
                   vk::vbOKOnly | vk::vbExclamation, kTitoloAvviso);
    return mancanti;
}

std::vector<int> RivalutaArticoliMemorizzati(const std::vector<int>& articoli) {
    std::vector<int> daLiquidare;
    for (int numero : articoli) {
        TipoRecArticolo a;
        TipoRecTributi t;
        if (!LeggiArticoloMemorizzato(stato::archivi.DbModelli, stato::modello.RifModello, numero, a, t)) continue;
        // A value in a currency without a rate would count 0, an invoice
        // without a delivery term is not valued, and a deducted VAT without room for
        // its "405" row, or tax codes that cannot be read, would leave the
        // rows half done: such an article keeps its rows as they are, for
        // the operator's F9.
        bool senzaCambio = false;
        for (const RigaValore& g : a.RigheValore) senzaCambio = senzaCambio || (g.Importo != 0 && g.Cambio == 0);
        const EsitoLiquidaArticolo esito = calcolaLiquidazione(a, t);
        if (senzaCambio || esito.ResaNonIndicata || esito.NonLetta || esito.Calcolo.Riga405NonInserita ||
            !stato::archivi.CodiciTributoAperti) {
            daLiquidare.push_back(numero);
            continue;
        }
        applicaLiquidazione(esito.Calcolo, a, t);
        ScriviValutazioneArticolo(stato::archivi.DbModelli, stato::modello.RifModello, numero, a, t);
    }
    return daLiquidare;
}

ErroreDati RicalcolaNoliEValori(const MasseArticoloCorrente* corrente, std::vector<int>* daLiquidare) {
    // The tax codes are read through the article editor's own recordset,
    // which the header editor does not hold open; without freight nothing
    // is shared out, and nothing is valued.
    const bool aperti = stato::archivi.CodiciTributoAperti || stato::modello.RecTestata.ImportiNolo[0] == 0;
    if (!aperti) ApriConRiprova(ApriTributi);
    std::vector<int> rimasti;
    const ErroreDati errore = RicalcolaNoliArticoli(
        corrente,
        [&rimasti](const std::vector<int>& articoli) {
            rimasti = RivalutaArticoliMemorizzati(articoli);
            return ErroreDati{};
        },
        CambioLettoConRiprova);
    if (!aperti && stato::archivi.CodiciTributoAperti) ChiudiTributi();
    if (errore) rimasti.clear();
    if (daLiquidare) *daLiquidare = rimasti;
    return errore;
}

void AvvisaArticoliDaLiquidare(const std::vector<int>& articoli) {
    if (articoli.empty()) return;
    vk::MsgBox(QStringLiteral("NOLI RIPARTITI DI NUOVO: VALORE E TRIBUTI NON RICALCOLATI") + QLatin1Char('\n') +
                   QStringLiteral("(CAMBIO MANCANTE, RESA NON INDICATA O RIGA 405 SENZA POSTO)") + QLatin1Char('\n') +
                   QStringLiteral("LIQUIDARE CON F9 PRIMA DELLA STAMPA: ARTICOLI ") + elenco(articoli),
               vk::vbOKOnly | vk::vbExclamation, kTitoloAvviso);
}

std::vector<int> TotaliArticoli() {
    bool annullata = false;
    const auto codiceValuta = [&annullata](const QString& moneta) {
        QString codice = moneta;
        bool questa = false;
        const QString valuta = CercaValutaConRiprova(codice, &questa).ValutaCod.trimmed();
        annullata = annullata || questa;
        return valuta;
    };
    // Rows that cannot be read leave the header's totals as they were; so
    // does an invoice currency that cannot be read (box 22 would lose it).
    const auto righe = righeConRiprova();
    if (!righe) return {};
    const TotaliModello t = CalcolaTotaliArticoli(*righe, codiceValuta);
    if (annullata) return {};
    scriviTotali(t);
    auto& h = stato::modello.RecTestata;
    h.CambioFattura = t.CambioFatturaComune;
    h.ValoreCambio = t.CambioFatturato;
    h.BolTNLordo = t.BolTotaleLordo;
    h.BolTNNetto = t.BolTotaleNetto;
    return t.ArticoliSenzaCambio;
}

bool QuadraturaArticoli(const CampiQuadratura& campi) {
    // The other articles first: without them nothing is totalled, nor is
    // the current article's record touched.
    const auto lette = righeConRiprova();
    if (!lette) return false;
    const std::vector<RigaTotaliArticolo>& righe = *lette;

    // The freight on the form with today's rates next, and the header's
    // freight rate: one that cannot be read gives no totals, and the article
    // keeps the rates it had.
    RigaTotaliArticolo c;
    for (size_t k = 0; k < 3; ++k) {
        c.MoneteNolo[k] = campi.MoneteNolo[k].trimmed();
        c.ImportiNolo[k] = campi.ImportiNolo[k];
        const auto cambio = CambioLettoConRiprova(c.MoneteNolo[k], stato::modello.DataAccettazioneScelta);
        if (!cambio) return false;
        c.CambiNolo[k] = *cambio;
    }

    auto& a = stato::modello.RecArticolo;
    c.Numero = stato::modello.StatoArticoli.ArticoloCorrente;
    c.Colli1 = a.BolQtaColli1;
    c.Colli2 = a.BolQtaColli2;
    c.ValoreNolo = a.BolValoreNolo;
    c.Lordo = campi.Lordo;
    c.Netto = campi.Netto;
    c.SecondaUnita = campi.SecondaUnita;
    c.Origine = campi.Origine.trimmed();
    c.MonetaFattura = a.RigheValore[0].Moneta.trimmed();
    c.ImportoFattura = a.RigheValore[0].Importo;
    c.CambioFattura = a.RigheValore[0].Cambio;
    std::vector<RigaTotaliArticolo> tutte = righe;
    tutte.push_back(c);
    const auto cambioNoli = cambioTestata(stato::modello.RecTestata.MoneteNolo[0], tutte, true);
    if (!cambioNoli) return false;

    // The freight on the form replaces the record's, with today's rates.
    for (size_t k = 0; k < 3; ++k) {
        RigaValore& gruppo = a.RigheValore[k + 1];
        gruppo.Moneta = c.MoneteNolo[k];
        gruppo.Importo = c.ImportiNolo[k];
        gruppo.Cambio = c.CambiNolo[k];
    }
    const ValutaNoliTestata testata{stato::modello.RecTestata.MoneteNolo[0], *cambioNoli};
    const Quadratura q = CalcolaQuadratura(righe, c, testata);
    scriviTotali(q.Totali);
    stato::modello.NoliArticoli = q.Noli;

    QString origine = QStringLiteral("ORIGINI DIVERSE");
    bool origineLetta = true;
    if (q.Origine != QLatin1String("999")) {
        QString codice = q.Origine;
        bool annullata = false;
        const QString descrizione = CercaNazioneConRiprova(codice, 1, &annullata).Descrizione;
        origine = q.Origine.isEmpty() ? QString() : descrizione;
        origineLetta = !annullata;
    }
    // A country not read leaves box 16 as it was.
    if (origineLetta && stato::schermi.ScriviOrigineTestata) stato::schermi.ScriviOrigineTestata(origine);

    QStringList avvisi;
    if (!q.Totali.ArticoliSenzaCambio.empty())
        avvisi << QStringLiteral("FATTURA SENZA CAMBIO, ESCLUSA DAL TOTALE IN EURO: ARTICOLI ") +
                      elenco(q.Totali.ArticoliSenzaCambio);
    if (!q.Noli.ArticoliSenzaCambio.empty())
        avvisi << QStringLiteral("NOLO SENZA CAMBIO, ESCLUSO DAL CONTROVALORE: ARTICOLI ") + elenco(q.Noli.ArticoliSenzaCambio);
    if (!avvisi.isEmpty()) vk::MsgBox(avvisi.join(QLatin1Char('\n')), vk::vbOKOnly | vk::vbExclamation, kTitoloAvviso);
    return true;
}

std::optional<ResiduiArticolo> ResiduiUltimoArticolo() {
    const auto& h = stato::modello.RecTestata;
    if (h.ImportiNolo[0] == 0) return std::nullopt;
    // Without the other articles' rows there is no remainder to propose.
    auto righe = righeConRiprova();
    if (!righe) return std::nullopt;
    std::vector<RigaTotaliArticolo> altri;
    for (RigaTotaliArticolo& r : *righe)
        if (r.Numero >= 1 && r.Numero < stato::modello.StatoArticoli.NumeroArticoli) altri.push_back(std::move(r));
    NoliTestata t;
    t.Monete = h.MoneteNolo;
    t.Importi = h.ImportiNolo;
    // The header's freight rate not read: no remainder rather than one
    // reckoned without the articles it would convert.
    const auto cambioTotale = cambioTestata(h.MoneteNolo[0], altri);
    if (!cambioTotale) return std::nullopt;
    t.CambioTotale = *cambioTotale;
    t.Lordo = h.BolTNLordo;
    t.Netto = h.BolTNNetto;
    auto r = CalcolaResidui(altri, t);
    if (r && !r->ArticoliSenzaCambio.empty())
        vk::MsgBox(QStringLiteral("NOLO SENZA CAMBIO, ESCLUSO DAL RESIDUO: ARTICOLI ") + elenco(r->ArticoliSenzaCambio),
                   vk::vbOKOnly | vk::vbExclamation, kTitoloAvviso);
    return r;
}

ArticoloSospeso SospendiArticolo() {
    const auto& m = stato::modello;
    return {m.StatoArticoli.ArticoloCorrente, m.RecArticolo, m.RecTributi, m.RecDocumenti,
            m.PrecedenteAllibramento, m.RegimePrecedente, m.MoneteArticolo, m.RecTestata.TotaleSecondaUnita};
}

void RiprendiArticolo(const ArticoloSospeso& s) {
    auto& m = stato::modello;
    m.StatoArticoli.ArticoloCorrente = uint8_t(s.Numero);
    m.RecArticolo = s.Articolo;
    m.RecTributi = s.Tributi;
    m.RecDocumenti = s.Documenti;
    m.PrecedenteAllibramento = s.PrecedenteAllibramento;
    m.RegimePrecedente = s.RegimePrecedente;
    m.MoneteArticolo = s.MoneteArticolo;
    m.RecTestata.TotaleSecondaUnita = s.SecondaUnita;
    // A row that cannot be read now leaves the groups as they were set aside.
    for (const RigaTotaliArticolo& r : LeggiRigheArticoli(m.RifModello).value_or(std::vector<RigaTotaliArticolo>{})) {
        if (r.Numero != s.Numero) continue;
        for (size_t k = 0; k < 3; ++k) {
            RigaValore& gruppo = m.RecArticolo.RigheValore[k + 1];
            gruppo.Moneta = r.MoneteNolo[k].isEmpty() ? QStringLiteral(" ") : r.MoneteNolo[k];
            gruppo.Importo = r.ImportiNolo[k];
            gruppo.Cambio = r.CambiNolo[k];
        }
    }
}
