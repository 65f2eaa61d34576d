/*
 * Feeds the article form in two steps: leggiModello loads article 1 and its tax lines from the
 * tables into stato::modello, and mostraModello copies that record into the fields. The layout
 * built here gives the base class the field widths, the disabled field and the descriptive lines.
 * Showing is not a pure display: defaults and proposed currencies are written into the shared
 * record in memory, while the "CF=" line is put only in the field on screen.
 */
#include "app/rimcorpo.h"

#include "data/stato_dati.h"
#include "editor/articles/campi_corpo.h"
#include "editor/articles/tabella_fimcorpo.h"
#include "data/tabelle_condivise.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"

namespace {

using CC = CampoCorpo;

// The characters each field shows here: the record's widths.
SelezioneCampi::Disposizione disposizione() {
    SelezioneCampi::Disposizione d;
    std::vector<int>& l = d.lunghezze;
    // Indexed by field number, hence one entry more than the highest number; a field not set below
    // keeps width 2.
    l.assign(CC::UltimoCampo + 1, 2);
    l[CC::Taric8] = 10; l[CC::Addizionale1] = 4; l[CC::Addizionale2] = 4;
    for (int i = CC::Descrizione1; i <= CC::Menzione5; ++i) l[size_t(i)] = LimiteRigaNormale(i);
    l[CC::PaeseOrigine] = 3; l[CC::ProvinciaOrigine] = 2; l[CC::MassaLorda] = 11; l[CC::Preferenze] = 5;
    l[CC::Regime] = 2; l[CC::RegimePrecedente] = 2; l[CC::RegimeSpeciale] = 1; l[CC::MassaNetta] = 11;
    l[CC::Contingenti] = 5; l[CC::PrecedenteAllibramento] = 35; l[CC::RiferimentoRegime] = 35;
    l[CC::SecondaUnita] = 12; l[CC::MenzioniSpeciali] = 3;
    for (int g = 0; g < CC::kGruppiValore; ++g) {
        l[size_t(CC::moneta(g))] = 3;
        l[size_t(CC::importo(g))] = 13;
    }
    // Widths of the five consecutive fields of a tax row, counted from Tributo: k = 2 gives 8 to
    // the second field after it, in each row.
    const int riga[5] = {4, 13, 8, 13, 1};
    for (int r = 0; r < CC::kRighe; ++r)
        for (int k = 0; k < 5; ++k) l[size_t(CC::inRiga(CC::Tributo, r) + k)] = riga[k];
    d.disabilitati = {CC::Taric2};
    for (int i = CC::Descrizione1; i <= CC::Menzione5; ++i) d.righeDescrittive.insert(i);
    return d;
}

// The number must be one that TabellaFimCorpo holds, because the search result is dereferenced at
// once.
const vk::fields::Field& riga(int campo) { return *vk::fields::findField(TabellaFimCorpo(), campo); }

}  // namespace

RimCorpo::RimCorpo() : SelezioneCampi(Corpo, QStringLiteral("RimCorpo"), TabellaFimCorpo(), RecordFimCorpo(), disposizione()) {}

// True means that both searches gave an answer, not that the records exist: a model without
// article 1 still returns true, with the record blanked.
bool RimCorpo::leggiModello() {
    ApriConRiprova(ApriModelloArticoli);
    if (!stato::archivi.RsArticoliAperto) return false;
    ApriConRiprova(ApriModelloTributi);
    if (!stato::archivi.RsTributiAperto) {
        // The articles are already open here, and this return does not reach the closing calls at
        // the end.
        ChiudiModelloArticoli();
        return false;
    }
    const int32_t rif = stato::modello.RifModello;
    const std::optional<bool> articolo = cerca(*stato::archivi.RsArticoli, {rif, 1});
    const std::optional<bool> tributi = articolo ? cerca(*stato::archivi.RsTributi, {rif, 1}) : std::nullopt;
    // Memory is touched only when both answers are in, so a failed search cannot leave a new
    // article beside old tax lines.
    if (articolo && tributi) {
        if (*articolo) {
            ArticoloDaTabella(*stato::archivi.RsArticoli, stato::modello.RecArticolo, stato::modello.DefaultArticolo,
                              stato::modello.RecTestata.TotaleSecondaUnita);
        } else {
            AzzeraArticolo(stato::modello.RecArticolo, stato::modello.RecTributi);
            stato::modello.RecArticolo.RigheValore = {};
        }
        // Decided apart from the article: one found without tax lines gets them blanked, so none
        // stay from an earlier model.
        if (*tributi) TributiDaTabella(*stato::archivi.RsTributi, stato::modello.RecTributi);
        else AzzeraTributi(stato::modello.RecTributi);
    }
    ChiudiModelloArticoli();
    ChiudiModelloTributi();
    return articolo && tributi;
}

void RimCorpo::mostraModello() {
    stato::Modello& m = stato::modello;
    TipoRecArticolo& a = m.RecArticolo;
    // The article editor's defaults, applied to the article in memory.
    if (m.DefaultArticolo.Bol34POrigineA.vuoto()) m.DefaultArticolo.Bol34POrigineA = m.OrigineComune;
    if (a.Bol37Regime.vuoto()) a.Bol37Regime = m.DefaultArticolo.Bol37Regime;
    if (a.Bol37RegimeSpeciale.vuoto()) a.Bol37RegimeSpeciale = m.DefaultArticolo.Bol37RegimeSpeciale;
    if (a.Bol34POrigineA.vuoto()) a.Bol34POrigineA = m.OrigineComune;
    // Must follow the line above, which may just have filled the country tested here; a foreign
    // origin leaves this field blank.
    if (a.Bol34POrigineB.vuoto() && (a.Bol34POrigineA.vuoto() || a.Bol34POrigineA.trimmed() == stato::impostazioni.NazioneNazionale))
        a.Bol34POrigineB = m.RecTestata.Bol15CasellaB.trimmed();
    if (a.Bol40PrecAllibramento.vuoto()) a.Bol40PrecAllibramento = m.DefaultArticolo.Bol40PrecAllibramento;
    if (a.Bol40RegPrecedente.vuoto()) a.Bol40RegPrecedente = m.DefaultArticolo.Bol40RegPrecedente;

    campo(CC::Articolo).setText(QStringLiteral("1"));
    for (int i : {CC::Taric8, CC::Addizionale1, CC::Addizionale2}) campo(i).setText(valore(i));
    // Boxes 31 and 44: a line stored with a leading "~" is compressed.
    for (int i = CC::Descrizione1; i <= CC::Menzione5; ++i) mostraRigaCompressa(i, riga(i).binding.text(record()), LimiteRigaNormale(i), LimiteRigaCompressa(i));
    // The co-holders' identifiers go into box 44 as "CF=".
    QString cf;
    // The second identifier counts only beside the first: "A" and "B" give "CF=A-B", "A" alone
    // gives "CF=A".
    if (!m.RecTestata.BolCFPI1.trimmed().isEmpty()) {
        cf = QStringLiteral("CF=") + m.RecTestata.BolCFPI1.trimmed();
        if (!m.RecTestata.BolCFPI2.trimmed().isEmpty()) cf += QLatin1Char('-') + m.RecTestata.BolCFPI2.trimmed();
    }
    if (cf.isEmpty()) {
        for (int i = CC::Menzione1; i <= CC::Menzione5; ++i)
            if (campo(i).text().contains(QStringLiteral("CF="), Qt::CaseInsensitive)) campo(i).setText(QString());
    } else {
        int dove = CC::Menzione5;
        for (int i = CC::Menzione1; i <= CC::Menzione4; ++i) {
            const QString t = campo(i).text();
            if (t.trimmed().isEmpty() || t.startsWith(QStringLiteral("CF="), Qt::CaseInsensitive)) {
                dove = i;
                break;
            }
        }
        campo(dove).setText(cf);
    }

    for (int i = CC::PaeseOrigine; i <= CC::MenzioniSpeciali; ++i) campo(i).setText(valore(i));
    // The value rows: an amount only beside a currency; a blank currency of
    // the invoice and freight rows takes the one proposed for new articles.
    for (int g = 0; g < CC::kGruppiValore; ++g) {
        const vk::fields::Field& moneta = riga(CC::moneta(g));
        const QString codice = moneta.binding.text(record()).trimmed();
        campo(CC::moneta(g)).setText(codice);
        // Uses the code as stored, before the proposal below, so a row that takes a proposed
        // currency still shows no amount.
        campo(CC::importo(g)).setText(codice.isEmpty() ? QString() : valore(CC::importo(g)));
        // Only groups 0 to 3 have a proposal; the code goes into the record as well as the field.
        if (g < 4 && codice.isEmpty()) {
            moneta.binding.setText(record(), m.MoneteArticolo[size_t(g)]);
            campo(CC::moneta(g)).setText(m.MoneteArticolo[size_t(g)].trimmed());
        }
    }
    // The tax rows: the other four fields only beside a tax code.
    for (int r = 0; r < kRigheTributi; ++r) {
        const int primo = CC::inRiga(CC::Tributo, r);
        const QString codice = riga(primo).binding.text(record()).trimmed();
        campo(primo).setText(codice);
        if (codice.isEmpty()) continue;
        for (int k = 1; k <= 3; ++k) campo(primo + k).setText(valore(primo + k));
        // The fifth field takes its trimmed record text directly, without going through valore.
        campo(primo + 4).setText(riga(primo + 4).binding.text(record()).trimmed());
    }
}
