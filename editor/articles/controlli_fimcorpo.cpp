#include "editor/articles/controlli_fimcorpo.h"

#include "common/null_values.h"
#include "common/number_format.h"
#include "common/number_text.h"
#include "data/codici_tributo.h"
#include "data/menzioni.h"
#include "data/rec_articolo.h"
#include "data/rec_testata.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "editor/articles/campi_corpo.h"
#include "editor/articles/fimcorpo_regole.h"
#include "editor/articles/righe_tributi.h"

#include <array>
#include "forms/dialogs/errori_dati.h"

using vk::fields::Finding;
using vk::fields::Selection;
using CC = CampoCorpo;

namespace {

const QString kNazionale = QStringLiteral("IT");
const QString kComunitaria = QStringLiteral("EU");
constexpr int kRigheCodici = CC::kRighe;

// A code of a table as the finding of field `campo` (a blank code is
// accepted): the field in error when the table refuses it; reported when the
// table would not open and the operator cancelled its box (no code error).
Finding codiceTabella(const QString& tabella, const QString& codice, int campo) {
    // The code sought stays the start key of a reference screen opened next.
    stato::ricerca.CodiceRicerca = codice.trimmed();
    bool annullata = false;
    const bool rifiutato = CodiceRifiutatoConRiprova(tabella, codice.trimmed(), false, &annullata);
    if (annullata) return Finding::reportedAt(campo);
    return rifiutato ? Finding::at(campo) : Finding();
}

QString testo(const ContestoCorpo& c, int campo) { return c.campi.testo(campo).trimmed(); }

void descrizioniTariffa(ContestoCorpo& c) {
    const auto& taric = stato::esiti.RecTaric;
    c.campi.imposta(CC::Descrizione3, taric.Descrizione.testo());
    c.campi.imposta(CC::Descrizione4, taric.DESCRIZIONE2.testo());
    c.campi.imposta(CC::Descrizione5, taric.DESCRIZIONE3.testo());
}

// The tariff read: its code into box 33, its descriptions and mention when
// the code has just changed, its supplementary units into the selection.
Finding tariffaLetta(ContestoCorpo& c) {
    const auto& taric = stato::esiti.RecTaric;
    c.campi.imposta(CC::Taric8, taric.CODICE.testo().left(8));
    c.campi.imposta(CC::Taric2, taric.CODICE.testo().mid(8, 2));
    bool menzione = false;
    if (stato::modifica.ControlloCampoSingolo && stato::esiti.TaricCambiata) {
        descrizioniTariffa(c);
        // A mention that cannot be read is asked about; after Cancel none is applied.
        menzione = LetturaConRiprova([&] { return LeggiMenzione(taric.SMENZIONIIM, stato::esiti.RecMenz); }).trovata();
    }
    // A tariff without supplementary units leaves box 41 out of the
    // model's selection, and its field at "0".
    if (!stato::modello.CampiCorpo.vuoto()) {
        stato::modello.CampiCorpo = MascheraUnitaSupplementari(stato::modello.CampiCorpo, taric.UNISUPPL);
        if (SenzaUnitaSupplementare(taric.UNISUPPL)) c.campi.imposta(CC::SecondaUnita, QStringLiteral("0"));
    }
    return menzione ? Finding::ask(RichiestaCorpo::ApplicaMenzione, CC::Taric8) : Finding();
}

// The row's code blank: nothing else of the row stays, nor its forced base.
void preparaRiga(ContestoCorpo& c, int riga) {
    const int k = CC::inRiga(CC::Tributo, riga);
    if (!testo(c, k).isEmpty()) return;
    for (int i = 1; i <= 4; ++i) c.campi.imposta(k + i, QStringLiteral(" "));
    c.campi.liberaImponibile(riga);
}

// The row's amount from its base and rate.
void importoRiga(ContestoCorpo& c, int k) {
    const ::RigaTributo riga = RigaDaTesti(c.campi.testo(k), c.campi.testo(k + 1), c.campi.testo(k + 2));
    c.campi.imposta(k + 3, FormattaDueDecimali(CalcolaImportoRiga(riga)));
}

constexpr char kMonetaErrata[] = "MONETA INESISTENTE O SENZA CAMBIO";

// The checked fields of the article in the order the pass runs them, each
// with its check and the message of its error.
constexpr vk::fields::CheckRow<ContestoCorpo> kControlli[] = {
    {CC::Taric8, ControllaCodiceTaric, "CODICE TARIC FORMALMENTE ERRATO"},
    {CC::PaeseOrigine, ControllaPaeseOrigine, "PAESE DI ORIGINE ERRATO"},
    {CC::ProvinciaOrigine, ControllaProvinciaOrigine, "PROVINCIA DI ORIGINE ERRATA O NON INDICATA"},
    {CC::MassaLorda, ControllaMassaLorda, "INDICARE LA MASSA LORDA"},
    {CC::Preferenze, ControllaPreferenze, "CODICE PREFERENZE ERRATO O NON INDICATO"},
    {CC::Regime, ControllaRegime, "CODICE DEL REGIME ERRATO O NON INDICATO"},
    {CC::RegimePrecedente, ControllaRegimePrecedente, "CODICE REGIME PRECEDENTE ERRATO O NON INDICATO"},
    {CC::MassaNetta, ControllaMassaNetta, "INDICARE LA MASSA NETTA"},
    {CC::RiferimentoRegime, ControllaRiferimentoRegime},
    {CC::MenzioniSpeciali, ControllaMenzioniSpeciali, "CODICE MENZIONI SPECIALI ERRATO"},
    {CC::MonetaFattura, ControllaMonetaValore, kMonetaErrata},        {CC::ImportoFattura, ControllaImportoValore},
    {CC::MonetaNoloExtraUe, ControllaMonetaValore, kMonetaErrata},    {CC::ImportoNoloExtraUe, ControllaImportoValore},
    {CC::MonetaNoloNazionale, ControllaMonetaValore, kMonetaErrata},  {CC::ImportoNoloNazionale, ControllaImportoValore},
    {CC::MonetaNoloUe, ControllaMonetaValore, kMonetaErrata},         {CC::ImportoNoloUe, ControllaImportoValore},
    {CC::MonetaAggiunte, ControllaMonetaValore, kMonetaErrata},       {CC::ImportoAggiunte, ControllaImportoValore},
    {CC::MonetaDetrazioni, ControllaMonetaValore, kMonetaErrata},     {CC::ImportoDetrazioni, ControllaImportoValore},
    {CC::MonetaRappresentanze, ControllaMonetaValore, kMonetaErrata}, {CC::ImportoRappresentanze, ControllaImportoValore},
};

// Each tax row: code, base, rate, amount, payment.
constexpr std::array<vk::fields::Finding (*)(ContestoCorpo&, int), 5> kRigaTributo{
    ControllaCodiceTributo, ControllaImponibile, ControllaAliquota, ControllaImportoTributo, ControllaPagamento};

constexpr auto kTributi = [] {
    std::array<vk::fields::CheckRow<ContestoCorpo>, 5 * kRigheCodici> t{};
    for (int i = 0; i < 5 * kRigheCodici; ++i) t[size_t(i)] = {CC::Tributo + i, kRigaTributo[size_t(i % 5)]};
    return t;
}();

}  // namespace

QString CampiCorpoInMemoria::testo(int campo) const {
    const auto it = testi_.find(campo);
    return it == testi_.end() ? QString() : it->second;
}

bool CampiCorpoInMemoria::imponibileForzato(int riga) const {
    const auto it = forzati_.find(riga);
    return it != forzati_.end() && it->second;
}

vk::fields::CheckTable<ContestoCorpo> ControlliFimCorpo() { return kControlli; }
vk::fields::CheckTable<ContestoCorpo> ControlliTributi() { return kTributi; }

Finding ControllaCorpo(ContestoCorpo& c, Selection selezione, const vk::fields::RequestHandler& richieste) {
    if (const Finding f = vk::fields::runChecks(ControlliFimCorpo(), c, selezione, richieste); f.wrong()) return f;
    const auto tributi = ControlliTributi();
    for (int r = 0; r < kRigheCodici; ++r) {
        c.riga = r;
        preparaRiga(c, r);
        const int k = CC::inRiga(CC::Tributo, r);
        if (testo(c, k).isEmpty()) continue;
        // Only a row the pass checks reads its code.
        bool controllata = false;
        for (int i = 0; i < 5; ++i) controllata = controllata || selezione.includes(k + i);
        if (!controllata) continue;
        // A code that cannot be read is asked about; after Cancel the row is
        // not checked (no unknown code, nothing put into it).
        const auto letto = LetturaConRiprova([&] { return LeggiTributo(testo(c, k)); });
        if (letto.nonLetta()) return Finding::reportedAt(k);
        c.tributo = letto.oppure(CodiceTributoIgnoto());
        bool ricalcola = false;
        for (int i = 0; i < 5; ++i) {
            if (!selezione.includes(k + i)) continue;
            if (const Finding f = vk::fields::runCheck(tributi[size_t(5 * r + i)], c, richieste); f.wrong()) return f;
            // A new base or rate gives the row its amount again.
            ricalcola = ricalcola || i == 1 || i == 2;
        }
        if (ricalcola) importoRiga(c, k);
    }
    return {};
}

// ---- Box 33: the tariff code ------------------------------------------------------------

Finding ControllaCodiceTaric(ContestoCorpo& c, int) {
    // A blank code is no error; the pass goes on.
    const QString codice = testo(c, CC::Taric8);
    if (codice.isEmpty()) return {};
    // The code read stays in the shared results: the tariff's maintenance
    // opens on it and the article editor takes its lines from it.
    bool annullata = false;
    const std::optional<TipoRecTaric> letta = LeggiTaricConRiprova(codice, &annullata);
    // The tariff not read: the code is not known to be wrong.
    if (annullata) return Finding::reportedAt(CC::Taric8);
    RiportaTaric(stato::esiti.RecTaric, letta);
    if (!letta) return Finding::at(CC::Taric8);
    const auto& taric = stato::esiti.RecTaric;
    // A code with neither description nor mention is completed in its maintenance first.
    if (taric.SMENZIONIIM.trimmed().isEmpty() && taric.Descrizione.vuoto() && taric.DESCRIZIONE2.vuoto() &&
        taric.DESCRIZIONE3.vuoto())
        return Finding::ask(RichiestaCorpo::ManutenzioneTariffa, CC::Taric8, codice);
    return tariffaLetta(c);
}

Finding DopoManutenzioneTariffa(ContestoCorpo& c) {
    const auto& taric = stato::esiti.RecTaric;
    // Left without describing it: the lines typed in box 31 stay.
    if (!taric.Descrizione.vuoto() || !taric.DESCRIZIONE2.vuoto() || !taric.DESCRIZIONE3.vuoto()) descrizioniTariffa(c);
    return tariffaLetta(c);
}

// ---- Boxes 34 to 40 -----------------------------------------------------------------------

Finding ControllaPaeseOrigine(ContestoCorpo& c, int) {
    // Blank takes box 15a when box 1 is blank.
    QString paese = testo(c, CC::PaeseOrigine);
    if (stato::modello.Riquadro1Vuoto.testo() == QLatin1String("S") && paese.isEmpty()) {
        c.campi.imposta(CC::PaeseOrigine, stato::modello.RecTestata.Bol15CasellaA.testo());
    } else if (!paese.isEmpty()) {
        bool annullata = false;
        const QString iso = CercaNazioneConRiprova(paese, 1, &annullata).CodiceISO.trimmed();
        if (annullata) return Finding::reportedAt(CC::PaeseOrigine);
        if (iso.isEmpty()) return Finding::at(CC::PaeseOrigine);
        c.campi.imposta(CC::PaeseOrigine, iso);
    }
    return {};
}

Finding ControllaProvinciaOrigine(ContestoCorpo& c, int) {
    const QString provincia = testo(c, CC::ProvinciaOrigine);
    // Only an Italian origin has a province.
    if (testo(c, CC::PaeseOrigine) != kNazionale)
        return provincia.isEmpty() ? Finding() : Finding::at(CC::ProvinciaOrigine, 101);
    return codiceTabella(QStringLiteral("PROVINCIE"), provincia, CC::ProvinciaOrigine);
}

Finding ControllaMassaLorda(ContestoCorpo& c, int) {
    c.lordo = NullNumero(c.campi.testo(CC::MassaLorda));
    if (c.lordo != stato::modello.RecArticolo.Bol35Lordo.value_or(0.0))
        return Finding::ask(RichiestaCorpo::MassaLordaCambiata, CC::MassaLorda);
    return MassaLordaRipartita(c);
}

Finding MassaLordaRipartita(ContestoCorpo& c) {
    if (c.lordo == 0) return Finding::at(CC::MassaLorda);
    if (c.lordo < NullNumero(c.campi.testo(CC::MassaNetta))) return Finding::at(CC::MassaLorda, 102);
    return {};
}

Finding ControllaPreferenze(ContestoCorpo& c, int) {
    return codiceTabella(QStringLiteral("PREFERENZE"), c.campi.testo(CC::Preferenze), CC::Preferenze);
}

Finding ControllaRegime(ContestoCorpo& c, int) {
    // Box 1's second part is the kind of declaration ("A", "D", "Z" ...),
    // which no procedure code starts with; only an older declaration that
    // still holds a digit there has its procedure checked against it.
    const QString regime = testo(c, CC::Regime);
    const QString dichiarazione = stato::modello.RecTestata.Bol01Dichiarazione.trimmed();
    const bool cifra = dichiarazione.size() == 1 && dichiarazione.front().isDigit();
    if (regime.isEmpty()) return {};
    const Finding trovato = codiceTabella(QStringLiteral("REGIMI"), regime, CC::Regime);
    if (trovato.wrong()) return trovato;
    return cifra && regime.left(1) != dichiarazione ? Finding::at(CC::Regime) : Finding();
}

Finding ControllaRegimePrecedente(ContestoCorpo& c, int) {
    const QString precedente = testo(c, CC::RegimePrecedente);
    if (precedente == QLatin1String("00")) return {};
    return codiceTabella(QStringLiteral("REGIMI"), precedente, CC::RegimePrecedente);
}

Finding ControllaMassaNetta(ContestoCorpo& c, int) {
    const double netto = NullNumero(c.campi.testo(CC::MassaNetta));
    if (netto == 0) return Finding::at(CC::MassaNetta);
    if (netto > NullNumero(c.campi.testo(CC::MassaLorda))) return Finding::at(CC::MassaNetta, 102);
    return {};
}

Finding ControllaRiferimentoRegime(ContestoCorpo& c, int) {
    RigaRegimePrecedente(c.campi);
    return {};
}

void RigaRegimePrecedente(CampiCorpo& campi) {
    int campo = -1;
    for (int n = CC::Descrizione1; n <= CC::Menzione5 && campo < 0; ++n)
        if (campi.testo(n).startsWith(QLatin1String("RP="))) campo = n;
    const QString regime = stato::modello.RegimePrecedente.trimmed();
    if (regime.isEmpty()) {
        if (campo >= 0) campi.imposta(campo, QStringLiteral(" "));
        return;
    }
    if (campo < 0)
        for (int n : {CC::Menzione1, CC::Menzione2, CC::Menzione3, CC::Menzione4, CC::Menzione5, CC::Descrizione1,
                      CC::Descrizione2, CC::Descrizione3, CC::Descrizione4, CC::Descrizione5, CC::Descrizione6,
                      CC::Descrizione7, CC::Descrizione8})
            if (campi.testo(n).trimmed().isEmpty()) {
                campo = n;
                break;
            }
    if (campo >= 0) campi.imposta(campo, QStringLiteral("RP=") + regime);
}

Finding ControllaMenzioniSpeciali(ContestoCorpo& c, int) {
    const QString ms = testo(c, CC::MenzioniSpeciali);
    if (ms.isEmpty()) return {};
    const int valore = int(NullNumero(ms.startsWith(QLatin1String("AC=")) ? ms.right(1) : ms));
    return valore == 0 ? Finding::at(CC::MenzioniSpeciali) : Finding();
}

// ---- Box 42 and the value rows: currency and amount ----------------------------------------

Finding ControllaMonetaValore(ContestoCorpo& c, int campo) {
    QString moneta = testo(c, campo);
    bool annullata = false;
    const CambioValuta cambio = CambioValutaConRiprova(moneta, stato::modello.DataAccettazioneScelta, &annullata);
    // Rates not read leave 0, no rate known (the one the row held may be
    // another currency's): the valuation asks for it again, and without it
    // neither values nor keeps the article.
    stato::modello.RecArticolo.RigheValore[size_t(CC::gruppoDi(campo))].Cambio = cambio.cambio;
    // The rates not read: the currency is not known to lack one.
    if (annullata) return Finding::reportedAt(campo);
    if (cambio.cambio == 0) return Finding::at(campo);
    // The currency the country look-up resolved, whatever named it: a
    // country number ("400") or an ISO code in any case becomes the code the
    // rates are kept under.
    const QString valuta = cambio.valuta.trimmed();
    c.campi.imposta(campo, valuta.isEmpty() ? QStringLiteral(" ") : valuta);
    return {};
}

Finding ControllaImportoValore(ContestoCorpo& c, int campo) {
    const int moneta = campo - 1;
    const double importo = NullNumero(c.campi.testo(campo));
    if (importo > 0) {
        c.campi.imposta(campo, FormattaNumero(importo, QStringLiteral("#0.00")));
        if (testo(c, moneta).isEmpty()) c.campi.imposta(moneta, kComunitaria);
    } else {
        c.campi.imposta(moneta, QStringLiteral(" "));
        c.campi.imposta(campo, QStringLiteral(" "));
    }
    stato::modello.RecArticolo.RigheValore[size_t(CC::gruppoDi(moneta))].Importo = importo;
    return {};
}

// ---- Box 47: the tax rows ------------------------------------------------------------------

Finding ControllaCodiceTributo(ContestoCorpo& c, int k) {
    if (c.tributo.Tributo.trimmed().isEmpty()) return Finding::at(k);
    // A VAT charge under an exemption, with no VAT deduction in any row,
    // becomes the exempt code.
    if (c.tributo.Segno.testo() == QLatin1String("+") && c.tributo.tipo.testo() == QLatin1String("I") &&
        !stato::modello.RecTestata.BolEsentN.trimmed().isEmpty()) {
        int detrazioni = 0;
        for (int j = 0; j < kRigheCodici; ++j) {
            const QString altro = testo(c, CC::inRiga(CC::Tributo, j));
            if (altro.isEmpty()) continue;
            const auto letto = LetturaConRiprova([&] { return LeggiTributo(altro); });
            // A row not read may be the deduction: the code stays as typed.
            if (letto.nonLetta()) return Finding::reportedAt(k);
            const TipoRecTributo t = letto.oppure(CodiceTributoIgnoto());
            if (t.Segno.testo() == QLatin1String("-") && t.tipo.testo() == QLatin1String("I")) ++detrazioni;
        }
        if (detrazioni == 0) c.campi.imposta(k, QStringLiteral("406"));
    }
    return {};
}

Finding ControllaImponibile(ContestoCorpo& c, int campo) {
    c.campi.imposta(campo, FormattaDueDecimali(NullNumero(c.campi.testo(campo))));
    return {};
}

Finding ControllaAliquota(ContestoCorpo& c, int campo) {
    // A blank rate takes the tariff's; without one to give it stays blank
    // (not 0), so that the liquidation can still fill it.
    QString aliquota = testo(c, campo);
    if (aliquota.isEmpty()) {
        const QString tipo = c.tributo.tipo.testo();
        if (tipo == QLatin1String("D") || tipo == QLatin1String("I")) {
            const std::optional<TipoRecTaric> taric = LeggiTaric(testo(c, CC::Taric8));
            const double tariffa = !taric ? 0 : tipo == QLatin1String("D") ? taric->DAZIO : taric->IVA;
            if (taric && tariffa < 999) aliquota = TestoNumeroSemplice(tariffa) + QStringLiteral("%");
        }
    }
    aliquota = aliquota.trimmed();
    if (aliquota.isEmpty())
        c.campi.imposta(campo, QStringLiteral(" "));
    else if (aliquota.back().isDigit())
        c.campi.imposta(campo, FormattaDecimali(NullNumero(aliquota)) + QStringLiteral(" "));
    else
        c.campi.imposta(campo, TestoNumeroSemplice(ValoreAliquota(aliquota)) + aliquota.back());
    return {};
}

Finding ControllaImportoTributo(ContestoCorpo& c, int campo) {
    c.campi.imposta(campo, FormattaDueDecimali(NullNumero(c.campi.testo(campo))));
    return {};
}

Finding ControllaPagamento(ContestoCorpo& c, int campo) {
    if (testo(c, campo).isEmpty()) {
        const auto& t = stato::modello.RecTestata;
        const ContiDebito conti{t.BolContoDebitoG.testo(), t.BolContoDebitoF.testo()};
        c.campi.imposta(campo, QString(PagamentoPredefinito(testo(c, campo - 4), c.tributo, conti)));
    }
    return codiceTabella(QStringLiteral("TIPIPAGAMENTO"), c.campi.testo(campo), campo);
}
