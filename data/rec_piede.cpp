#include "data/rec_piede.h"

#include "common/fixed_width.h"
#include "data/colonne_record.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/db_error.h"
#include "platform/core/message_box.h"

#include <functional>

namespace {

QString colonna(const char* nome, int numero) { return QLatin1String(nome) + QString::number(numero); }

// Walks the footer's columns in the order of the row, texts and dates apart,
// so that the load, the save and the clear go through the same list.
template <typename Testo, typename Data>
void perOgniColonna(TipoRecPiede& p, Testo testo, Data data) {
    testo(QStringLiteral("Bol48DilazioniPagamento"), p.Bol48DilazioniPagamento);
    testo(QStringLiteral("Bol49Magazzino"), p.Bol49Magazzino);
    data(QStringLiteral("BolScadTI"), p.BolScadTI);
    data(QStringLiteral("BolMagazAl"), p.BolMagazAl);
    for (int i = 0; i < 7; ++i) testo(colonna("BolBDescrizione", i + 1), p.BolBDescrizione[i]);
    testo(QStringLiteral("Bol50ObbligatoPiva"), p.Bol50ObbligatoPiva);
    for (int i = 0; i < 3; ++i) testo(colonna("Bol50Descrizione", i + 1), p.Bol50Descrizione[i]);
    testo(QStringLiteral("Bol50Rappresentante"), p.Bol50Rappresentante);
    testo(QStringLiteral("Bol50Luogo"), p.Bol50Luogo);
    for (int i = 0; i < 5; ++i) testo(colonna("BolCDescrizione", i + 1), p.BolCDescrizione[i]);
    for (int i = 0; i < 6; ++i) testo(colonna("Bol51Ufficio", i + 1), p.Bol51Ufficio[i]);
    testo(QStringLiteral("Bol52Garanzia"), p.Bol52Garanzia);
    testo(QStringLiteral("Bol52Garanzia2"), p.Bol52Garanzia2);
    testo(QStringLiteral("Bol52GaranziaCoDice"), p.Bol52GaranziaCoDice);
    testo(QStringLiteral("Bol53UfficioDestinazione"), p.Bol53UfficioDestinazione);
    for (int i = 0; i < 5; ++i) testo(colonna("Bol54Firma", i + 1), p.Bol54Firma[i]);
    testo(QStringLiteral("Bol54Luogo"), p.Bol54Luogo);
    for (int i = 0; i < 7; ++i) testo(colonna("BolJriga", i + 1), p.BolJriga[i]);
}

}  // namespace

void PiedeDaTabella() {
    if (!stato::archivi.RsPiede) return;
    const vk::db::Recordset& rs = *stato::archivi.RsPiede;
    perOgniColonna(
        stato::modello.RecPiede, [&](const QString& c, auto& campo) { colonne::leggi(rs, c, campo); },
        [&](const QString& c, double& campo) { colonne::leggi(rs, c, campo); });
}

void AzzeraDescrizioniPiede() {
    for (auto& riga : stato::modello.RecPiede.BolBDescrizione) riga.azzera();
}

void AzzeraPiede() {
    perOgniColonna(
        stato::modello.RecPiede, [](const QString&, auto& campo) { campo.azzera(); }, [](const QString&, double& campo) { campo = 0; });
}

int16_t PiedeInTabella() {
    if (!stato::archivi.RsPiede) return int16_t(vk::db::errNoCurrentRecord);
    colonne::Scrittura scrivi(*stato::archivi.RsPiede, colonne::Scrittura::Modo::ProseguiDopoErrore);
    scrivi(QStringLiteral("BolBaseRif"), stato::modello.RifModello);
    perOgniColonna(
        stato::modello.RecPiede, [&](const QString& c, auto& campo) { scrivi(c, TogliSpaziDestra(campo)); },
        [&](const QString& c, double& campo) { scrivi(c, campo); });
    if (scrivi.fallita()) {
        stato::messaggi.TestoMessaggio = QStringLiteral("ERRORE NEL SALVATAGGIO DATI DEL PIEDE\n%1 - %2")
                             .arg(scrivi.numero())
                             .arg(scrivi.descrizione());
        vk::MsgBox(stato::messaggi.TestoMessaggio, vk::vbOKOnly);
    }
    return int16_t(scrivi.numero());
}
