/*
 * Supports search windows that show query results in a grid: it moves the focus among criteria
 * fields, lays out and fills the grid, formats cells and turns header presses into sort orders. A
 * search empties the grid, reads its query into text rows in memory, then hands them to the grid
 * as one source. A header press records column and button in the shared order and calls the search
 * again only if they differ from those last used, so the search must mark its order as used when
 * it runs.
 */
#include "search/ricerca_comune.h"

#include "common/date_serial.h"
#include "data/stato_dati.h"
#include "forms/dialogs/form_placement.h"
#include "forms/dialogs/key_handling.h"
#include "common/stato.h"
#include "common/null_values.h"
#include "data/estrazioni_ricerca.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "data/consulta_preparata.h"
#include "platform/db/statement.h"
#include "platform/ui/form.h"
#include "platform/ui/row_source.h"

#include <QDate>
#include <QLocale>

namespace {

// The header row as the grid draws it (30 pixels at 96 dpi): a press above
// this line is on the headers.
constexpr int kAltezzaTestata = 450;
// Both the first count asked about and the step to the next: 750 rows ask at 300 and 600, and
// exactly 300 rows still ask once.
constexpr int kPassoDomanda = 300;

}  // namespace

void ImpostaColonne(vk::ui::Grid& griglia, const std::vector<ColonnaGriglia>& colonne) {
    griglia.setCols(int(colonne.size()));
    griglia.setRows(2);
    griglia.setFixedRows(1);
    griglia.setFixedCols(1);
    for (int c = 0; c < int(colonne.size()); ++c) {
        griglia.setTextMatrix(0, c, colonne[size_t(c)].intestazione);
        griglia.setColWidth(c, colonne[size_t(c)].larghezza);
        griglia.setColAlignment(c, colonne[size_t(c)].allineamento);
        griglia.setTextMatrix(1, c, QString());
    }
}

// Row 1 is blanked cell by cell because it may still hold an earlier result; the first cell is
// written last, or the loop would erase it.
void SvuotaGriglia(vk::ui::Grid& griglia, const QString& primaCella) {
    griglia.setRows(2);
    for (int c = 0; c < griglia.cols(); ++c) griglia.setTextMatrix(1, c, QString());
    griglia.setTextMatrix(1, 0, primaCella);
}

// With no rows the grid stays as it is. The row to keep is copied from row 1 before the new source
// replaces it, so the grid must already have been emptied, or an old result would be kept as the
// blank row.
void RiempiGriglia(vk::ui::Grid& griglia, std::vector<QStringList> righe, bool tieniRigaVuota) {
    if (righe.empty()) return;
    if (tieniRigaVuota) {
        QStringList vuota;
        for (int c = 0; c < griglia.cols(); ++c) vuota << griglia.textMatrix(1, c);
        righe.insert(righe.begin(), vuota);
    }
    // The grid holds the texts as they are and its window draws only the
    // rows on screen, however many there are.
    griglia.setSource(std::make_shared<vk::ui::TextRows>(std::move(righe)));
}

void TastiCriteri(int& keyCode, int& campoCorrente, int primo, int ultimo, int campoTab, vk::ui::Form& form,
                  const std::function<vk::ui::TextBox&(int)>& campo) {
    using namespace vk::ui;
    switch (keyCode) {
    case vbKeyHome: campoCorrente = primo; break;
    case vbKeyUp: campoCorrente = campoCorrente <= primo ? ultimo : campoCorrente - 1; break;
    case vbKeyDown: campoCorrente = campoCorrente >= ultimo ? primo : campoCorrente + 1; break;
    case vbKeyReturn:
        keyCode = 0;
        if (campoCorrente == campoTab) {
            // The key is passed as a constant because keyCode is already 0; campoCorrente stays on
            // this field.
            InvioComeTab(vbKeyReturn, form);
            return;
        }
        campoCorrente = campoCorrente >= ultimo ? primo : campoCorrente + 1;
        break;
    // Other keys leave here with their code intact, for the caller to handle.
    default: return;
    }
    keyCode = 0;
    campo(campoCorrente).setFocus();
}

bool SuTestata(const vk::ui::Grid& griglia, int y) { return griglia.fixedRows() > 0 && y < kAltezzaTestata; }

// Adds up column widths until one passes x: with widths 1000, 2000 and 500, x = 1000 gives column
// 1 and x = 4000 keeps the preset last column, 2. A press off the header leaves the order
// untouched.
bool OrdineRicerca::premi(const vk::ui::Grid& griglia, int righeMinime, int pulsante, int x, int y) {
    if (griglia.rows() < righeMinime || !SuTestata(griglia, y)) return false;
    OrdineColonna = griglia.cols() - 1;
    int bordo = 0;
    for (int c = 0; c < griglia.cols(); ++c) {
        bordo += griglia.colWidth(c);
        if (x < bordo) {
            OrdineColonna = c;
            break;
        }
    }
    OrdinePulsante = pulsante;
    return OrdineColonna != OrdineColonnaUsata || OrdinePulsante != OrdinePulsanteUsato;
}

std::vector<QStringList> LeggiRighe(const Interrogazione& interrogazione,
                                    const std::function<QStringList(const vk::db::Statement&)>& riga,
                                    const QString& domanda, const QString& titolo) {
    std::vector<QStringList> righe;
    try {
        ConsultaPreparata(interrogazione.sql, interrogazione.parametri,
                          [&](const vk::db::Statement& st) { righe.push_back(riga(st)); });
    } catch (const vk::db::DbError& e) {
        vk::MsgBox(ConAvvisoOccupato(e.number(), QStringLiteral("%1 - %2").arg(e.number()).arg(ParoleErroreMotore(e))), vk::vbCritical | vk::vbOKOnly,
                   titolo);
    }
    // The reading is over: the questions hold nothing open.
    for (int conta = kPassoDomanda; conta <= int(righe.size()); conta += kPassoDomanda) {
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(QStringLiteral("Estratti ") + QString::number(conta) + domanda,
                                                         vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton1, titolo));
        if (stato::messaggi.RispostaMsg == vk::vbNo) {
            // Rows arrive in query order, so cutting the tail keeps the first ones.
            righe.resize(size_t(conta));
            break;
        }
    }
    return righe;
}

QString Cella(const vk::db::Statement& st, int colonna) {
    return st.value(colonna, vk::db::ColumnType::Text).toString();
}

QString CellaData(const QVariant& valore) {
    const double giorno = NullNumero(valore);
    if (valore.isNull() || giorno == 0) return QString();
    return DataDaSeriale(giorno).toString(QStringLiteral("dd/MM/yy"));
}

QString CellaNumero(const QVariant& valore) {
    if (valore.isNull()) return QString();
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3, and trailing
    // zeros are dropped.
    return locale.toString(NullNumero(valore), 'g', 15);
}

// The date follows the text directly, so the text must bring its own separator.
QString TitoloRicerca(const QString& testo) {
    return QLatin1Char('(') + stato::impostazioni.DittaCorrente + QStringLiteral(") ") + testo +
           QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
}

// The handlers hold this object and the grid by reference: neither may be moved or destroyed while
// they can still fire.
void GrigliaRicerca::collega(vk::ui::Grid& griglia, std::function<void()> estrai, std::function<void()> scegli) {
    scegli_ = scegli;
    griglia.onMouseDown = [this, &griglia, estrai = std::move(estrai)](int pulsante, int, int x, int y) {
        attiva = true;
        const bool puo = ordinabile ? ordinabile(griglia) : griglia.rows() >= 3;
        // The row count was settled above, hence the minimum of 0; a grid that may not be sorted
        // never reaches the stored order.
        if (!puo || !ordine.premi(griglia, 0, pulsante, x, y)) return;
        // The list is emptied and filled again in another order: the grid's
        // window hears of its rows once, at the end.
        vk::ui::UpdateBatch lotto(griglia);
        estrai();
    };
    griglia.onDblClick = [scegli = std::move(scegli)] { scegli(); };
    griglia.onGotFocus = [this] { attiva = true; };
    griglia.onLostFocus = [&griglia] { griglia.setRow(1); };
}

// Needs collega to have run, since it sets the choice called here. Keys other than Enter keep
// their code although true is returned.
bool GrigliaRicerca::tasto(int& keyCode) {
    if (!attiva) return false;
    if (keyCode == vk::ui::vbKeyReturn) {
        keyCode = 0;
        scegli_();
    }
    return true;
}
