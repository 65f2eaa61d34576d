// The demo company's first declaration printed from the declaration search
// on a machine without printers: the PDF the operator gets, read back with
// poppler's pdftotext, holds every word of the page where the form's
// columns and lines put it, and nothing off the sheet.
#include "app/ambiente.h"
#include "common/stato.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "platform/db/workspace.h"
#include "print/esecuzione_stampa.h"
#include "search/cercabom.h"
#include "tests/support/checked_operator.h"
#include "tests/support/pdf_words.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_company.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// A word of a composed line: its text, its column from 0 (margin included)
// and its line from 0.
struct Parola {
    QString testo;
    int colonna = 0;
    int riga = 0;
};

std::vector<Parola> ParoleRighe(const QList<QByteArray>& righe, std::vector<Parola>* condensate = nullptr) {
    std::vector<Parola> parole;
    for (int r = 0; r < righe.size(); ++r) {
        QString riga = QString::fromLatin1(righe[r]).remove(QLatin1Char('\r'));
        // A condensed text (between the condensed-on and -off characters)
        // stands at its own pitch: it is left out here, its words kept
        // apart with their line only.
        const qsizetype acceso = riga.indexOf(QChar(15));
        if (acceso >= 0) {
            const qsizetype spento = riga.indexOf(QChar(18), acceso);
            const qsizetype fine = spento < 0 ? riga.size() : spento + 1;
            if (condensate)
                for (const QString& p : riga.mid(acceso + 1, fine - acceso - 1).remove(QChar(18)).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    condensate->push_back({p, -1, r});
            riga.replace(acceso, fine - acceso, QString(fine - acceso, QLatin1Char(' ')));
        }
        for (int c = 0; c < riga.size();) {
            if (riga[c] == QLatin1Char(' ')) {
                ++c;
                continue;
            }
            int fine = c;
            while (fine < riga.size() && riga[fine] != QLatin1Char(' ')) ++fine;
            parole.push_back({riga.mid(c, fine - c), c, r});
            c = fine;
        }
    }
    return parole;
}

class StampaDemo : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("XDG_DATA_HOME", casa.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", casa.file("config").toUtf8());
        QString errore;
        ASSERT_TRUE(creaAziendaDemo(cartella.path(), &errore)) << errore.toStdString();
        ImpostaCostanti();
        ASSERT_EQ(InizializzaAmbiente("I " + percorsiAziendaDemo(cartella.path()).fileIni), EsitoAvvio::Pronto);
    }
    void TearDown() override {
        stato::stampa.StampaModelloBaseRun = nullptr;
        ChiudiTabModelli();
        vk::db::Workspace::defaultWorkspace().closeAll();
        stato::azzera();
    }
    vk::test::TempFolder cartella, casa;
};

TEST_F(StampaDemo, FirstDeclarationFromTheSearchToPdfKeepsEveryWordInPlace) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    const QString stampe = casa.file("vorkan/stampe/");
    CheckedOperator op;
    op.onShow("CercaboM", [&](FormDriver& d) {
        auto& f = static_cast<CercaboM&>(d.form());
        d.click(f.CmdREstrai);
        d.click(f.CmdRSeleziona);
        ASSERT_EQ(f.GridRic.row(), 1);
        d.press('S');
        d.click(QStringLiteral("CmdR"), 0);
    });
    // MODELLO BASE is chosen when the dialog opens; STAMPA prints it.
    op.onShow("PrintBol", [](FormDriver& d) { d.click("Command1", 1); });
    // The raw file of the very run, read before the print dialog removes it:
    // the page's lines as text.
    QList<QByteArray> righe;
    stato::stampa.StampaModelloBaseRun = [&righe] {
        StampaModelloBase();
        QFile grezzo(stato::stampa.NomeFileStampa);
        if (grezzo.open(QIODevice::ReadOnly)) righe = grezzo.readAll().split('\n');
    };
    op.expectBox("Nessuna stampante installata", vk::vbOK, "STAMPA SU FILE PDF");
    {
        CercaboM ricerca;
        ricerca.showModal();
    }
    op.check();
    const QStringList pdf = QDir(stampe).entryList({"IMB*.pdf"}, QDir::Files);
    ASSERT_EQ(pdf.size(), 1) << pdf.join(' ').toStdString();

    ASSERT_EQ(righe.size(), 72 + 1);
    // A whole import on the page: the exporter, the goods, the values, box
    // 47's duty and VAT lines and the totals, none of them 0.
    const QString testoPagina = QString::fromLatin1(righe.join('\n'));
    for (const char* atteso : {"SHENZHEN DEMO ELECTRONICS CO", "COMPUTER PORTATILI 14 POLLICI", "Tot. Lordo 510.5",
                               "CIF GENOVA", "CN      527500.00", "A00  50121.78", "B00  50121.78       22%  11026.79 A"})
        EXPECT_TRUE(testoPagina.contains(QLatin1String(atteso))) << atteso;
    std::vector<Parola> condensate;
    const std::vector<Parola> attese = ParoleRighe(righe, &condensate);
    ASSERT_GT(attese.size(), 60u);

    const vk::test::PdfPage pagina = vk::test::readPdfPage(stampe + pdf.front());
    EXPECT_DOUBLE_EQ(pagina.width, 10);
    EXPECT_DOUBLE_EQ(pagina.height, 12);
    // Nothing off the sheet.
    for (const vk::test::PdfWord& w : pagina.words)
        EXPECT_TRUE(w.left >= 0 && w.right <= pagina.width && w.top >= -0.01 && w.bottom <= pagina.height)
            << w.text.toStdString() << " at " << w.left << "," << w.top;
    // Every word of the page at its column (a tenth of an inch) and line (a
    // sixth), and no other word on the sheet.
    std::vector<bool> trovata(pagina.words.size(), false);
    for (const Parola& p : attese) {
        bool presente = false;
        for (size_t k = 0; k < pagina.words.size() && !presente; ++k) {
            const vk::test::PdfWord& w = pagina.words[k];
            if (trovata[k] || w.text != p.testo) continue;
            if (std::abs(w.left - p.colonna / 10.0) < 0.03 && std::abs(w.top - p.riga / 6.0) < 0.05) presente = trovata[k] = true;
        }
        EXPECT_TRUE(presente) << "\"" << p.testo.toStdString() << "\" at line " << p.riga + 1 << ", column " << p.colonna + 1
                              << "; the PDF has: " << pagina.describe().toStdString();
    }
    // The condensed words on their line, each once.
    for (const Parola& p : condensate)
        for (size_t k = 0; k < pagina.words.size(); ++k)
            if (!trovata[k] && pagina.words[k].text == p.testo && std::abs(pagina.words[k].top - p.riga / 6.0) < 0.05) {
                trovata[k] = true;
                break;
            }
    for (size_t k = 0; k < pagina.words.size(); ++k)
        EXPECT_TRUE(trovata[k]) << "unexpected \"" << pagina.words[k].text.toStdString() << "\" at " << pagina.words[k].left
                                << "," << pagina.words[k].top;
}

}  // namespace
