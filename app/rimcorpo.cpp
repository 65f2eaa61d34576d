#include "app/rimcorpo.h"

#include "data/stato_dati.h"
#include "editor/articles/tabella_fimcorpo.h"
#include "data/tabelle_condivise.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"

namespace {

// The characters each field shows here: the record's widths.
SelezioneCampi::Disposizione disposizione() {
    SelezioneCampi::Disposizione d;
    std::vector<int>& l = d.lunghezze;
    l.assign(95, 2);
    l[1] = 10; l[3] = 4; l[4] = 4;
    for (int i = 5; i <= 17; ++i) l[size_t(i)] = LimiteRigaNormale(i);
    l[18] = 3; l[19] = 2; l[20] = 11; l[21] = 5; l[22] = 2; l[23] = 2; l[24] = 1; l[25] = 11; l[26] = 5;
    l[27] = 35; l[28] = 35; l[29] = 12; l[30] = 3;
    for (int i = 31; i <= 43; i += 2) {
        l[size_t(i)] = 3;
        l[size_t(i + 1)] = 13;
    }
    const int riga[5] = {4, 13, 8, 13, 1};
    for (int r = 1; r <= 10; ++r)
        for (int k = 0; k < 5; ++k) l[size_t(40 + 5 * r + k)] = riga[k];
    d.disabilitati = {2};
    for (int i = 5; i <= 17; ++i) d.righeDescrittive.insert(i);
    return d;
}

const vk::fields::Field& riga(int campo) { return *vk::fields::findField(TabellaFimCorpo(), campo); }

}  // namespace

RimCorpo::RimCorpo() : SelezioneCampi(Corpo, QStringLiteral("RimCorpo"), TabellaFimCorpo(), RecordFimCorpo(), disposizione()) {}

bool RimCorpo::leggiModello() {
    ApriConRiprova(ApriModelloArticoli);
    if (!stato::archivi.RsArticoliAperto) return false;
    ApriConRiprova(ApriModelloTributi);
    if (!stato::archivi.RsTributiAperto) {
        ChiudiModelloArticoli();
        return false;
    }
    const int32_t rif = stato::modello.RifModello;
    if (cerca(*stato::archivi.RsArticoli, {rif, 1})) {
        ArticoloDaTabella();
    } else {
        AzzeraArticolo();
        stato::modello.RecArticolo.RigheValore = {};
    }
    if (cerca(*stato::archivi.RsTributi, {rif, 1})) TributiDaTabella();
    else AzzeraTributi();
    ChiudiModelloArticoli();
    ChiudiModelloTributi();
    return true;
}

void RimCorpo::mostraModello() {
    stato::Modello& m = stato::modello;
    TipoRecArticolo& a = m.RecArticolo;
    // The article editor's defaults, applied to the article in memory.
    if (m.DefaultArticolo.Bol34POrigineA.vuoto()) m.DefaultArticolo.Bol34POrigineA = m.OrigineComune;
    if (a.Bol37Regime.vuoto()) a.Bol37Regime = m.DefaultArticolo.Bol37Regime;
    if (a.Bol37RegimeSpeciale.vuoto()) a.Bol37RegimeSpeciale = m.DefaultArticolo.Bol37RegimeSpeciale;
    if (a.Bol34POrigineA.vuoto()) a.Bol34POrigineA = m.OrigineComune;
    if (a.Bol34POrigineB.vuoto() && (a.Bol34POrigineA.vuoto() || a.Bol34POrigineA.trimmed() == stato::impostazioni.NazioneNazionale))
        a.Bol34POrigineB = m.RecTestata.Bol15CasellaB.trimmed();
    if (a.Bol40PrecAllibramento.vuoto()) a.Bol40PrecAllibramento = m.DefaultArticolo.Bol40PrecAllibramento;
    if (a.Bol40RegPrecedente.vuoto()) a.Bol40RegPrecedente = m.DefaultArticolo.Bol40RegPrecedente;

    campo(0).setText(QStringLiteral("1"));
    for (int i : {1, 3, 4}) campo(i).setText(valore(i));
    // Boxes 31 and 44: a line stored with a leading "~" is compressed.
    for (int i = 5; i <= 17; ++i) mostraRigaCompressa(i, riga(i).binding.text(record()), LimiteRigaNormale(i), LimiteRigaCompressa(i));
    // The co-holders' identifiers go into box 44 as "CF=".
    QString cf;
    if (!m.RecTestata.BolCFPI1.trimmed().isEmpty()) {
        cf = QStringLiteral("CF=") + m.RecTestata.BolCFPI1.trimmed();
        if (!m.RecTestata.BolCFPI2.trimmed().isEmpty()) cf += QLatin1Char('-') + m.RecTestata.BolCFPI2.trimmed();
    }
    if (cf.isEmpty()) {
        for (int i = 13; i <= 17; ++i)
            if (campo(i).text().contains(QStringLiteral("CF="), Qt::CaseInsensitive)) campo(i).setText(QString());
    } else {
        int dove = 17;
        for (int i = 13; i <= 16; ++i) {
            const QString t = campo(i).text();
            if (t.trimmed().isEmpty() || t.startsWith(QStringLiteral("CF="), Qt::CaseInsensitive)) {
                dove = i;
                break;
            }
        }
        campo(dove).setText(cf);
    }

    for (int i = 18; i <= 30; ++i) campo(i).setText(valore(i));
    // The value rows: an amount only beside a currency; a blank currency of
    // the invoice and freight rows takes the one proposed for new articles.
    for (int g = 0; g < 7; ++g) {
        const vk::fields::Field& moneta = riga(31 + 2 * g);
        const QString codice = moneta.binding.text(record()).trimmed();
        campo(31 + 2 * g).setText(codice);
        campo(32 + 2 * g).setText(codice.isEmpty() ? QString() : valore(32 + 2 * g));
        if (g < 4 && codice.isEmpty()) {
            moneta.binding.setText(record(), m.MoneteArticolo[size_t(g)]);
            campo(31 + 2 * g).setText(m.MoneteArticolo[size_t(g)].trimmed());
        }
    }
    // The tax rows: the other four fields only beside a tax code.
    for (int r = 0; r < kRigheTributi; ++r) {
        const int primo = 45 + 5 * r;
        const QString codice = riga(primo).binding.text(record()).trimmed();
        campo(primo).setText(codice);
        if (codice.isEmpty()) continue;
        for (int k = 1; k <= 3; ++k) campo(primo + k).setText(valore(primo + k));
        campo(primo + 4).setText(riga(primo + 4).binding.text(record()).trimmed());
    }
}
