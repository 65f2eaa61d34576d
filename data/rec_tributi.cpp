#include "data/rec_tributi.h"

#include "common/globali.h"
#include "data/colonne_record.h"
#include "data/rec_testata.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"

namespace {

QString colonna(const char* nome, int numero) { return QLatin1String(nome) + QString::number(numero); }

}  // namespace

void TributiDaTabella() {
    if (!RsTributi) return;
    const vk::db::Recordset& rs = *RsTributi;
    auto& r = RecTributi;
    for (int n = 1; n <= kRigheTributi; ++n) {
        const int i = n - 1;
        colonne::leggi(rs, colonna("Bol47Tributo", n), r.Bol47Tributo[i]);
        colonne::leggi(rs, colonna("Bol47Imponibile", n), r.Bol47Imponibile[i]);
        colonne::leggi(rs, colonna("Bol47Aliquota", n), r.Bol47Aliquota[i]);
        colonne::leggi(rs, colonna("Bol47Importo", n), r.Bol47Importo[i]);
        colonne::leggi(rs, colonna("Bol47Pagamento", n), r.Bol47Pagamento[i]);
        colonne::leggi(rs, colonna("Bol47Calcolo", n), r.Bol47Calcolo[i]);
    }
    colonne::leggi(rs, QStringLiteral("Bol47TotaleImpA"), r.Bol47TotaleImpA);
    colonne::leggi(rs, QStringLiteral("Bol47TotaleImpF"), r.Bol47TotaleImpF);
    colonne::leggi(rs, QStringLiteral("Bol47TotaleImpG"), r.Bol47TotaleImpG);
    for (int k = 0; k < 2; ++k) {
        colonne::leggi(rs, colonna("Bol47SubTotImp", k), r.Bol47SubTotImp[k]);
        colonne::leggi(rs, colonna("Bol47SubTotPag", k), r.Bol47SubTotPag[k]);
    }
    colonne::leggi(rs, QStringLiteral("Bol47TotaleImp"), r.Bol47TotaleImp);
    colonne::leggi(rs, QStringLiteral("Bol47TotalePag"), r.Bol47TotalePag);
}

void AzzeraTributi() {
    auto& r = RecTributi;
    for (int i = 0; i < kRigheTributi; ++i) {
        r.Bol47Tributo[i].azzera();
        r.Bol47Imponibile[i] = 0;
        r.Bol47Aliquota[i] = 0;
        r.Bol47Importo[i] = 0;
        r.Bol47Pagamento[i] = Spazio;
        r.Bol47Calcolo[i] = Spazio;
    }
    r.Bol47TotaleImpA = r.Bol47TotaleImpF = r.Bol47TotaleImpG = 0;
    r.Bol47SubTotImp = {0, 0};
    r.Bol47SubTotPag[0] = Spazio;
    r.Bol47SubTotPag[1] = Spazio;
    r.Bol47TotaleImp = 0;
    r.Bol47TotalePag = Spazio;
}

int16_t TributiInTabella() {
    if (!RsTributi) return int16_t(vk::db::errNoCurrentRecord);
    colonne::Scrittura scrivi(*RsTributi, colonne::Scrittura::Modo::ProseguiDopoErrore);
    const auto& r = RecTributi;
    scrivi(QStringLiteral("BolBaseRif"), RifModello);
    scrivi(QStringLiteral("Bol32Articolo"), StatoArticoli.ArticoloCorrente);
    for (int n = 1; n <= kRigheTributi; ++n) {
        const int i = n - 1;
        scrivi(colonna("Bol47Tributo", n), r.Bol47Tributo[i].testo());
        scrivi(colonna("Bol47Imponibile", n), r.Bol47Imponibile[i]);
        scrivi(colonna("Bol47Aliquota", n), r.Bol47Aliquota[i]);
        scrivi(colonna("Bol47Importo", n), r.Bol47Importo[i]);
        scrivi(colonna("Bol47Pagamento", n), r.Bol47Pagamento[i].testo());
        scrivi(colonna("Bol47Calcolo", n), r.Bol47Calcolo[i].testo());
    }
    scrivi(QStringLiteral("Bol47TotaleImpA"), r.Bol47TotaleImpA);
    scrivi(QStringLiteral("Bol47TotaleImpF"), r.Bol47TotaleImpF);
    scrivi(QStringLiteral("Bol47TotaleImpG"), r.Bol47TotaleImpG);
    for (int k = 0; k < 2; ++k) {
        scrivi(colonna("Bol47SubTotImp", k), r.Bol47SubTotImp[k]);
        scrivi(colonna("Bol47SubTotPag", k), r.Bol47SubTotPag[k].testo());
    }
    scrivi(QStringLiteral("Bol47TotaleImp"), r.Bol47TotaleImp);
    scrivi(QStringLiteral("Bol47TotalePag"), r.Bol47TotalePag.testo());
    return int16_t(scrivi.numero());
}
