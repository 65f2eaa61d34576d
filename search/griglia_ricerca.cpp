/*
 * Sets up, empties and fills a result grid, finds what a mouse press landed on, and turns stored
 * values into cell text. The grid is passed in at each call and nothing about it is kept here.
 * ImpostaColonne comes first, since SvuotaGriglia relies on the header row and columns it made.
 * The operator's answer to the reading question stays in the global RispostaMsg.
 */
#include "search/griglia_ricerca.h"

#include "common/date_serial.h"
#include "common/globali.h"
#include "common/null_values.h"
#include "platform/core/message_box.h"
#include "platform/ui/controls.h"

#include <QDate>
#include <QLocale>

namespace {

// The header row as the grid draws it (30 pixels at 96 dpi): a press above
// this line is on the headers.
constexpr int kAltezzaTestata = 450;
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

// Row 1 survives the cut to two rows, so its old cells are blanked one by one; `primaCella` is
// written last or the loop would erase it.
void SvuotaGriglia(vk::ui::Grid& griglia, const QString& primaCella) {
    griglia.setRows(2);
    for (int c = 0; c < griglia.cols(); ++c) griglia.setTextMatrix(1, c, QString());
    griglia.setTextMatrix(1, 0, primaCella);
}

void RiempiGriglia(vk::ui::Grid& griglia, const std::vector<QStringList>& righe) {
    for (const QStringList& r : righe) griglia.addRow(r);
}

bool SullaTestata(const vk::ui::Grid& griglia, int y) { return griglia.fixedRows() > 0 && y < kAltezzaTestata; }

// Adds up widths from column 0: with widths 1000 and 500, x = 999 gives column 0 and x = 1000
// gives column 1.
int ColonnaSotto(const vk::ui::Grid& griglia, int x) {
    int bordo = 0;
    for (int c = 0; c < griglia.cols(); ++c) {
        bordo += griglia.colWidth(c);
        if (x < bordo) return c;
    }
    return griglia.cols() - 1;
}

bool ContinuaEstrazione(int conta, const QString& testo, const QString& titolo) {
    // 299 and 301 pass without a question, 300 and 600 ask; the test for 0 is needed because 0 %
    // 300 is 0 too.
    if (conta <= 0 || conta % kPassoDomanda != 0) return true;
    RispostaMsg = int16_t(vk::MsgBox(QStringLiteral("Estratti ") + QString::number(conta) + testo,
                                     vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton1, titolo));
    return RispostaMsg != vk::vbNo;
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
    // Up to 15 significant digits, so that binary rounding noise in the last places of a double
    // does not show.
    return locale.toString(NullNumero(valore), 'g', 15);
}

QString TitoloRicerca(const QString& testo) {
    return QLatin1Char('(') + DittaCorrente + QStringLiteral(") ") + testo +
           QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
}
