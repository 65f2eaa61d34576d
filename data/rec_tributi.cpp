#include "data/rec_tributi.h"

#include "data/colonne_record.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"

namespace {

QString colonna(const char* nome, int numero) { return QLatin1String(nome) + QString::number(numero); }

// Walks the tax lines' columns in the order of the row, texts and numbers
// apart, so that the load and the save go through the same list.
template <typename Tributi, typename Testo, typename Numero>
void perOgniColonna(Tributi& r, Testo testo, Numero numero) {
    for (int n = 1; n <= kRigheTributi; ++n) {
        const auto i = size_t(n - 1);
        testo(colonna("Bol47Tributo", n), r.Bol47Tributo[i]);
        numero(colonna("Bol47Imponibile", n), r.Bol47Imponibile[i]);
        numero(colonna("Bol47Aliquota", n), r.Bol47Aliquota[i]);
        numero(colonna("Bol47Importo", n), r.Bol47Importo[i]);
        testo(colonna("Bol47Pagamento", n), r.Bol47Pagamento[i]);
        testo(colonna("Bol47Calcolo", n), r.Bol47Calcolo[i]);
    }
    numero(QStringLiteral("Bol47TotaleImpA"), r.Bol47TotaleImpA);
    numero(QStringLiteral("Bol47TotaleImpF"), r.Bol47TotaleImpF);
    numero(QStringLiteral("Bol47TotaleImpG"), r.Bol47TotaleImpG);
    for (int k = 0; k < 2; ++k) {
        numero(colonna("Bol47SubTotImp", k), r.Bol47SubTotImp[size_t(k)]);
        testo(colonna("Bol47SubTotPag", k), r.Bol47SubTotPag[size_t(k)]);
    }
    numero(QStringLiteral("Bol47TotaleImp"), r.Bol47TotaleImp);
    testo(QStringLiteral("Bol47TotalePag"), r.Bol47TotalePag);
}

}  // namespace

void TributiDaTabella() {
    if (!stato::archivi.RsTributi) return;
    const vk::db::Recordset& rs = *stato::archivi.RsTributi;
    auto leggi = [&](const QString& c, auto& campo) { colonne::leggi(rs, c, campo); };
    perOgniColonna(stato::modello.RecTributi, leggi, leggi);
}

void AzzeraTributi() {
    auto& r = stato::modello.RecTributi;
    for (int i = 0; i < kRigheTributi; ++i) {
        r.Bol47Tributo[i].azzera();
        r.Bol47Imponibile[i] = 0;
        r.Bol47Aliquota[i] = 0;
        r.Bol47Importo[i] = 0;
        r.Bol47Pagamento[i] = stato::impostazioni.Spazio;
        r.Bol47Calcolo[i] = stato::impostazioni.Spazio;
    }
    r.Bol47TotaleImpA = r.Bol47TotaleImpF = r.Bol47TotaleImpG = 0;
    r.Bol47SubTotImp = {0, 0};
    r.Bol47SubTotPag[0] = stato::impostazioni.Spazio;
    r.Bol47SubTotPag[1] = stato::impostazioni.Spazio;
    r.Bol47TotaleImp = 0;
    r.Bol47TotalePag = stato::impostazioni.Spazio;
}

int16_t TributiInTabella() {
    if (!stato::archivi.RsTributi) return int16_t(vk::db::errNoCurrentRecord);
    colonne::Scrittura scrivi(*stato::archivi.RsTributi, colonne::Scrittura::Modo::ProseguiDopoErrore);
    scrivi(QStringLiteral("BolBaseRif"), stato::modello.RifModello);
    scrivi(QStringLiteral("Bol32Articolo"), stato::modello.StatoArticoli.ArticoloCorrente);
    perOgniColonna(
        stato::modello.RecTributi, [&](const QString& c, const QString& v) { scrivi(c, v); },
        [&](const QString& c, const auto& campo) { scrivi(c, campo); });
    return int16_t(scrivi.numero());
}
