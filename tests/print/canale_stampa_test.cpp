// The output channel: the raw print file's bytes on each route, the page
// fill, the top offset, the file name and the port, the hand-off to the
// data folder's PRTDOG program, and the printer-object pages on paper.
#include "print/canale_stampa.h"
#include "tests/support/pdf_words.h"
#include "tests/support/temp_folder.h"

#include <QElapsedTimer>
#include <cmath>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <gtest/gtest.h>

using vk::test::TempFolder;

namespace {

QByteArray Crlf(std::initializer_list<QByteArray> righe) {
    QByteArray out;
    for (const QByteArray& r : righe) out += r + "\r\n";
    return out;
}

TEST(CanaleStampa, RawRouteWritesThePrefixOnceThenMarginAndText) {
    CanaleStampa c("S", "WNT");
    c.ImpostaPagina(10, 72, TipoSequenzeStampante{}, "S");
    c.StampaRiga("AB   ", 7);
    c.StampaRiga("  ", 7);
    c.StampaRiga("C", 7);
    EXPECT_EQ(c.contenutoFile(), Crlf({QByteArray("\x1b\x40\x1bP\x12\x1bx\x01       AB"), "", "       C"}));
}

TEST(CanaleStampa, CondensedMarkersOnAPrintAndKeptInAPreview) {
    struct Caso {
        const char* flag;
        QByteArray atteso;
    } casi[] = {{"S", QByteArray("       AB\x0f" "cd\x12" "EF~x~")}, {"V", "       AB~cd~EF~x~"}};
    for (const Caso& k : casi) {
        CanaleStampa c(k.flag, "WNT");
        c.ImpostaPagina(10, 72, TipoSequenzeStampante{}, "S");
        c.ScriviRigaFile("AB~cd~EF~x~  ", 7);
        EXPECT_EQ(c.contenutoFile(), Crlf({k.atteso})) << k.flag;
    }
}

TEST(CanaleStampa, TopOffsetAndPageFill) {
    CanaleStampa c("S", "WNT");
    c.ImpostaPagina(10, 72, TipoSequenzeStampante{}, "N");
    PaginaStampa pagina(50, RigaPagina{"X"});
    c.ScriviPagina(pagina, 3);
    const QList<QByteArray> righe = c.contenutoFile().split('\n');
    ASSERT_EQ(righe.size(), 73);  // 72 lines and the empty text after the last line end
    EXPECT_EQ(righe[0], QByteArray("\x1b\x40\x1bP\x12\x1bx\x00\r", 9));
    EXPECT_EQ(righe[1], "\r");
    EXPECT_EQ(righe[3], "       X\r");
    EXPECT_EQ(righe[53], "\r");

    // On the printer object the offset moves the first line down, fractions kept.
    CanaleStampa o("S", "W95");
    o.ImpostaPagina(10, 72, TipoSequenzeStampante{}, "");
    o.ScriviPagina({RigaPagina{"A"}, RigaPagina{"B", "~cond", "B~cond~", 73}}, 2.5);
    ASSERT_EQ(o.pagineOggetto().size(), 2u);
    const auto& p = o.pagineOggetto()[0];
    ASSERT_EQ(p.size(), 3u);
    EXPECT_DOUBLE_EQ(p[0].riga, 2.5);
    EXPECT_DOUBLE_EQ(p[2].riga, 3.5);
    EXPECT_EQ(p[2].passo, 17);
    EXPECT_EQ(p[2].testo, "cond");
    EXPECT_EQ(p[2].colonna, 73);
}

TEST(CanaleStampa, FileNamePortAndSequences) {
    EXPECT_EQ(NomeFileStampaDocumento("IMB", 12, 345), "IMB0012000345");
    EXPECT_EQ(NomeFileStampaDocumento("IMC", 1234567, 0), "IMC45670");
    EXPECT_EQ(PortaStampa("LPT1:", "x"), "LPT1:");
    EXPECT_EQ(PortaStampa("usb001", "Ufficio"), "UFFICIO");
    EXPECT_EQ(PortaStampa("\\\\srv\\q", "x"), "\\\\SRV\\Q");
    EXPECT_EQ(DecodificaSequenza("027064   027"), QByteArray("\x1b\x40"));
    EXPECT_EQ(DecodificaSequenza("0ab015"), QByteArray("\x00\x0f", 2));
}

TEST(CanaleStampa, HandOffGetsFileAndPortAsTwoArguments) {
    TempFolder dati;
    const QString registro = dati.file("argomenti.txt");
    dati.write("PRTDOG.BAT", QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> '%1'; done\n")
                                 .arg(registro)
                                 .toUtf8());
    QFile::setPermissions(dati.file("PRTDOG.BAT"), QFile::permissions(dati.file("PRTDOG.BAT")) | QFile::ExeOwner);
    // A path a shell would split or expand reaches the program untouched.
    const QString file = dati.file("IMB 0012$(x);000345");
    ASSERT_TRUE(InviaStampaPorta(dati.path(), file, "UFFICIO"));
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(registro) && t.elapsed() < 5000) QThread::msleep(20);
    QThread::msleep(100);
    EXPECT_EQ(dati.read("argomenti.txt"), QStringLiteral("[%1]\n[UFFICIO]\n").arg(file).toUtf8());
}

TEST(CanaleStampa, PdfHasOnePagePerSheetAndTextAtItsColumn) {
    CanaleStampa c("S", "W95");
    c.ImpostaPagina(10, 72, TipoSequenzeStampante{}, "");
    c.ScriviPagina({RigaPagina{"PRIMA"}}, 0);
    c.ScriviPagina({RigaPagina{"SECONDA"}}, 0);
    TempFolder cartella;
    ASSERT_TRUE(DisegnaPagine(c.pagineOggetto(), QString(), cartella.file("out.pdf")));
    const QByteArray pdf = cartella.read("out.pdf");
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") +
                  pdf.count("/Type /Page "),
              2);

    // Line 10 at column 40: ink 10 line heights down, 40 tenths of an inch in.
    QImage img(960, 1152, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        DisegnaPagina(p, {{10, 40, 10, "X"}}, 96);
    }
    auto inchiostro = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (qGray(img.pixel(x, y)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(inchiostro(384, 160, 394, 176));
    EXPECT_FALSE(inchiostro(0, 0, 960, 159));
    EXPECT_FALSE(inchiostro(0, 177, 960, 1152));

    // A long line drawn whole still keeps every character on its column, at
    // each pitch and on a device of the screen's resolution as on one of a
    // printer's: its last character stands where the column count puts it.
    for (double dpi : {96.0, 300.0}) {
        QImage pagina(int(10 * dpi), int(2 * dpi), QImage::Format_RGB32);
        pagina.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        pagina.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        const auto inchiostroPagina = [&](int x0, int y0, int x1, int y1) {
            for (int y = std::max(y0, 0); y < std::min(y1, pagina.height()); ++y)
                for (int x = std::max(x0, 0); x < std::min(x1, pagina.width()); ++x)
                    if (qGray(pagina.pixel(x, y)) < 128) return true;
            return false;
        };
        for (int passo : {10, 12, 17}) {
            SCOPED_TRACE(QStringLiteral("%1 dpi, pitch %2").arg(dpi).arg(passo).toStdString());
            pagina.fill(Qt::white);
            {
                QPainter p(&pagina);
                DisegnaPagina(p, {{2, 5, passo, QString(59, QLatin1Char('-')) + QLatin1Char('W')}}, dpi);
            }
            const double colonna = dpi / passo;
            const double riga = dpi / 6;
            const int ultima = int(colonna * (5 + 59));
            EXPECT_TRUE(inchiostroPagina(ultima, int(2 * riga), int(ultima + colonna), int(3 * riga)));
            EXPECT_FALSE(inchiostroPagina(int(ultima + colonna) + 1, 0, pagina.width(), pagina.height()));
            EXPECT_FALSE(inchiostroPagina(0, 0, int(colonna * 5) - 1, pagina.height()));
        }
    }
}

// The page a user gets: the channel's printer-object page written to a PDF
// (Qt's printer at its own resolution, far above the screen's), read back
// by a PDF reader. Every character stands on its column of the form at each
// pitch: the words of a full 80-column line start every ten columns and the
// line ends where its 80th column does, inside the page.
TEST(CanaleStampa, PdfKeepsEveryColumnAtEachPitch) {
    for (int passo : {10, 12, 17}) {
        SCOPED_TRACE(passo);
        QString riga;
        for (int k = 0; k < 8; ++k) riga += QStringLiteral("%1BCDEFGH%2 ").arg(QChar(u'A' + k)).arg(k);
        riga = riga.left(79) + QLatin1Char('Z');  // the last column holds a character too
        CanaleStampa c("S", "W95");
        c.ImpostaPagina(passo, 72, TipoSequenzeStampante{}, "");
        PaginaStampa pagina;
        pagina.push_back(RigaPagina{riga, {}, {}, 0, 0});
        pagina.push_back(RigaPagina{QString(40, QLatin1Char(' ')) + QStringLiteral("PAROLA"), {}, {}, 0, 0});
        c.ScriviPagina(pagina, 0);
        TempFolder cartella;
        ASSERT_TRUE(DisegnaPagine(c.pagineOggetto(), QString(), cartella.file("passo.pdf")));

        const vk::test::PdfPage pdf = vk::test::readPdfPage(cartella.file("passo.pdf"));
        const auto& parole = pdf.words;
        ASSERT_EQ(parole.size(), 9u) << pdf.describe().toStdString();
        const double colonna = 1.0 / passo;
        const double tolleranza = 0.25 * colonna;
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(parole[k].text.startsWith(QChar(u'A' + k)));
            EXPECT_NEAR(parole[k].left, 10 * k * colonna, tolleranza);
        }
        // The 80-column line spans 80 columns (8 inches at pitch 10) and its
        // last character is on the page.
        EXPECT_NEAR(parole[7].right, 80 * colonna, tolleranza);
        EXPECT_LT(parole[7].right, pdf.width);
        // A word after 40 columns starts 40 columns in (4 inches at pitch 10),
        // one line height below the first line.
        EXPECT_EQ(parole[8].text, "PAROLA");
        EXPECT_NEAR(parole[8].left, 40 * colonna, tolleranza);
        EXPECT_NEAR(parole[8].top - parole[0].top, 1.0 / 6, 0.02);
    }
}

}  // namespace
