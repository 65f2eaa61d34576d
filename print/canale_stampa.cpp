#include "print/canale_stampa.h"

#include "common/decimal_rounding.h"
#include "common/fixed_width.h"
#include "platform/core/message_box.h"
#include "platform/core/paths.h"
#include "platform/core/windows1252.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <map>

QByteArray DecodificaSequenza(const QString& testo) {
    QByteArray sequenza;
    for (int k = 0; k < 12; ++k) {
        const QString gruppo = testo.mid(3 * k, 3);
        if (gruppo.trimmed().isEmpty()) break;
        bool ok = false;
        const int codice = gruppo.trimmed().toInt(&ok);
        sequenza += char(ok ? codice & 0xFF : 0);
    }
    return sequenza;
}

CanaleStampa::CanaleStampa(QString flag, QString sistema) : flag_(std::move(flag)), sistema_(std::move(sistema)) {}

bool CanaleStampa::rottaOggetto() const {
    return flag_ == QLatin1String("S") && sistema_ != QLatin1String("WNT");
}

void CanaleStampa::ImpostaPagina(int passo, int righe, const TipoSequenzeStampante& seq, const QString& qualita) {
    righePagina_ = righe;
    passo_ = passo;
    rigaCorrente_ = 0;
    righeFile_ = 0;
    prefisso_.clear();
    if (flag_ != QLatin1String("S") || sistema_ != QLatin1String("WNT")) return;
    QByteArray pitch;
    switch (passo) {
    case 10: pitch = seq.Esc10cpi; break;
    case 12: pitch = seq.Esc12cpi; break;
    case 15: pitch = seq.Esc15cpi; break;
    case 17: pitch = seq.Esc17cpi; break;
    case 20: pitch = seq.Esc20cpi; break;
    default: break;
    }
    QByteArray q;
    if (qualita == QLatin1String("S")) q = seq.EscQuality;
    else if (qualita == QLatin1String("N")) q = seq.EscDraft;
    prefisso_ = seq.EscReset + pitch + q;
}

void CanaleStampa::scrivi(const QByteArray& riga) {
    ++righeFile_;
    file_ += riga;
    file_ += "\r\n";
}

void CanaleStampa::SaltaRigheIniziali(double righe) {
    const bool w95 = sistema_ == QLatin1String("W95");
    rigaCorrente_ = w95 ? -1 : 0;
    righeFile_ = 0;
    if (righe < 0) return;
    if (!w95) {
        const auto n = static_cast<long>(std::nearbyint(righe));  // halves to the even line
        for (long k = 0; k < n; ++k) StampaRiga(QString(), 0);
        return;
    }
    rigaCorrente_ = Arrotonda(righe - 1, 1);
}

void CanaleStampa::StampaRiga(const QString& testo, int margine) {
    rigaCorrente_ += 1;
    // The line without its trailing blanks, written straight into the file.
    QStringView riga(testo);
    while (!riga.isEmpty() && riga.back() == QLatin1Char(' ')) riga.chop(1);
    if (rottaOggetto() && !riga.isEmpty())
        pagine_.back().push_back({rigaCorrente_, margine, passo_, riga.toString()});
    ++righeFile_;
    file_ += prefisso_;
    if (!riga.isEmpty()) {
        file_.append(qsizetype(std::max(margine, 0)), ' ');
        vk::appendWindows1252(file_, riga);
    }
    file_ += "\r\n";
    prefisso_.clear();
}

void CanaleStampa::StampaRigaOggetto(const QString& testo, int margine) {
    rigaCorrente_ += 1;
    const QString riga = TogliSpaziDestra(testo);
    if (rottaOggetto() && !riga.isEmpty()) pagine_.back().push_back({rigaCorrente_, margine, passo_, riga});
}

void CanaleStampa::ScriviRigaFile(const QString& testo, int margine) {
    QString riga = TogliSpaziDestra(testo);
    if (flag_ != QLatin1String("V")) {
        const qsizetype primo = riga.indexOf(QLatin1Char('~'));
        if (primo >= 0) {
            riga[primo] = QChar(15);
            const qsizetype secondo = riga.indexOf(QLatin1Char('~'), primo + 1);
            if (secondo >= 0) riga[secondo] = QChar(18);
        }
    }
    scrivi(riga.isEmpty() ? QByteArray() : QByteArray(margine, ' ') + vk::toWindows1252(riga));
}

void CanaleStampa::StampaRigaCompressa(const QString& testo, int colonnaCompressa) {
    if (!rottaOggetto() || testo.isEmpty() || testo.trimmed() == QLatin1String("~")) return;
    pagine_.back().push_back({rigaCorrente_, colonnaCompressa, 17, TogliSpaziDestra(testo.mid(1))});
}

void CanaleStampa::ChiudiPagina() {
    // The file's page is counted in the lines it really holds, so a page is
    // 72 lines on every route (the printer object's line count starts one
    // lower on the printer-object route and would add a line).
    while (righeFile_ < righePagina_) {
        scrivi(QByteArray());
        rigaCorrente_ += 1;
    }
    if (rottaOggetto()) pagine_.emplace_back();
}

void CanaleStampa::ScriviPagina(const PaginaStampa& pagina, double righeIniziali) {
    SaltaRigheIniziali(righeIniziali);
    for (const RigaPagina& r : pagina) {
        if (r.compressa.isEmpty()) {
            StampaRiga(r.testo, r.margine);
            continue;
        }
        ScriviRigaFile(r.testoFile, r.margine);
        StampaRigaOggetto(r.testo, r.margine);
        StampaRigaCompressa(r.compressa, r.colonnaCompressa);
    }
    ChiudiPagina();
}

QString NomeFileStampaDocumento(const QString& prefisso, int32_t rifModello, int32_t clienteDestinatario) {
    return prefisso + ZeriSinistra(QString::number(rifModello), 6).right(4) +
           ZeriSinistra(QString::number(clienteDestinatario), 6);
}

QString PortaStampa(const QString& porta, const QString& nomeDispositivo) {
    const QString p = porta.toUpper();
    if (p.left(3).contains(QLatin1String("LPT")) || p.left(3).contains(QLatin1String("COM")) ||
        p.startsWith(QLatin1String("\\\\")))
        return p;
    return nomeDispositivo.toUpper();
}

QString ProgrammaConsegna(const QString& cartellaDati) {
    const QString pif = cartellaDati + QStringLiteral("PRTDOG.pif");
    if (QFileInfo::exists(pif)) return pif;
    const QString bat = cartellaDati + QStringLiteral("PRTDOG.BAT");
    return QFileInfo::exists(bat) ? bat : QString();
}

bool InviaStampaPorta(const QString& cartellaDati, const QString& file, const QString& porta) {
    if (!QFileInfo::exists(cartellaDati + QStringLiteral("PRTDOG.BAT"))) {
        vk::MsgBox(QStringLiteral(" Manca il file PRTDOG.BAT - Contattare TALMO"), vk::vbOKOnly);
        return false;
    }
    // The file path and the port travel as two arguments: no shell ever
    // reads them, whatever characters they hold.
    QProcess processo;
    processo.setProgram(ProgrammaConsegna(cartellaDati));
    processo.setArguments({file, porta});
    processo.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!processo.startDetached(&pid)) {
        vk::MsgBox(QStringLiteral("Errore nella stampa: %1 - %2").arg(int(processo.error())).arg(processo.errorString()),
                   vk::vbOKOnly);
        return false;
    }
    return true;
}

void DisegnaPagina(QPainter& painter, const std::vector<TestoPosizionato>& pagina, double dpi) {
    CaratteriStampa caratteri;
    DisegnaPagina(painter, pagina, dpi, caratteri);
}

void DisegnaPagina(QPainter& painter, const std::vector<TestoPosizionato>& pagina, double dpi, CaratteriStampa& caratteri) {
    const double altezzaRiga = dpi / 6.0;
    // One font per pitch, made once for the print: point size 100 / pitch,
    // as the printer fonts of each pitch are sized, and letter spacing that
    // makes the face's own advance exactly one column of the pre-printed
    // form, so a whole line is drawn with one call and still lands on its
    // columns.
    int corrente = 0;
    for (const TestoPosizionato& t : pagina) {
        auto [it, nuovo] = caratteri.try_emplace(t.passo);
        CarattereStampa& c = it->second;
        if (nuovo) {
            c.font = QFont(QStringLiteral("DejaVu Sans Mono"));
            c.font.setStyleHint(QFont::Monospace);
            c.font.setPointSizeF(100.0 / t.passo);
            const QFontMetricsF metrica(c.font, painter.device());
            // As a share of the face's own advance: a share has no unit, so it
            // holds at the device's resolution, where an absolute spacing is
            // taken in screen pixels and scaled up with the page.
            const double avanzamento = metrica.horizontalAdvance(QLatin1Char('M'));
            if (avanzamento > 0)
                c.font.setLetterSpacing(QFont::PercentageSpacing, 100.0 * (dpi / t.passo) / avanzamento);
            c.ascesa = metrica.ascent();
        }
        if (corrente != t.passo) {
            painter.setFont(c.font);
            corrente = t.passo;
        }
        const QString testo = TogliSpaziDestra(t.testo);
        if (testo.trimmed().isEmpty()) continue;
        // The blanks a line opens with are its first column: drawn, each would
        // be one more glyph of the page, ink on none.
        qsizetype primo = 0;
        while (testo[primo] == QLatin1Char(' ')) ++primo;
        painter.drawText(QPointF(dpi / t.passo * double(t.colonna + primo), altezzaRiga * t.riga + c.ascesa),
                         testo.sliced(primo));
    }
}

bool DisegnaPagine(const std::vector<std::vector<TestoPosizionato>>& pagine, const QString& stampante,
                   const QString& filePdf) {
    std::vector<const std::vector<TestoPosizionato>*> piene;
    for (const auto& p : pagine) piene.push_back(&p);
    while (!piene.empty() && piene.back()->empty()) piene.pop_back();

    QPrinter printer(QPrinter::HighResolution);
    const bool pdf = !filePdf.isEmpty() || QPrinterInfo::availablePrinterNames().isEmpty();
    if (pdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The owner's alone before a page is drawn into it.
        if (!filePdf.isEmpty()) vk::makePrivateFile(filePdf);
        printer.setOutputFileName(filePdf);
    } else if (!stampante.isEmpty()) {
        printer.setPrinterName(stampante);
    }
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(10, 12), QPageSize::Inch), QPageLayout::Portrait, QMarginsF()));
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    bool prima = true;
    CaratteriStampa caratteri;
    for (const auto* pagina : piene) {
        if (!prima) printer.newPage();
        prima = false;
        DisegnaPagina(painter, *pagina, printer.resolution(), caratteri);
    }
    return painter.end();
}
