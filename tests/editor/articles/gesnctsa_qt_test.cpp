// The documents pop-up drawn by Qt (offscreen) and driven by real keys: what
// each column lets through and how long it may grow, and where Enter, Down,
// Up and Home move the focus over rows, hidden columns and container marks;
// F10 opens its menu bar as a menu the keyboard walks, whose
// "Certificati/Documenti" opens the certificates screen, while Alt+C still
// presses CONFERMA.
#include "editor/articles/gesnctsa.h"

#include "data/stato_dati.h"
#include "tests/data/company_fixture.h"
#include "tests/support/altro_programma.h"
#include "tests/support/tasti_qt.h"

#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

class DocumentiQt : public vk::test::ProvaTastiQt {
protected:
    void SetUp() override {
        ProvaTastiQt::SetUp();
        stato::modello.RecArticolo = TipoRecArticolo{};
        stato::modello.RecDocumenti.svuota();
        stato::modello.RecTestata = TipoRecTestata{};
        stato::esiti.RecTaric = TipoRecTaric{};
        ditta.sql("INSERT INTO CERTIFICATI (CODICE, Descrizione, NAZIONE, Anno, Identificativo, Quantita, Unimisura, Deroga, "
                  "Postuma, Trasporto) VALUES ('N935', 'CERTIFICATO', 1, 1, 2, 2, 2, 0, 0, 0)");
    }
    void tasto(Qt::Key k) { vk::test::Tasto(*form_, k); }
    static void scrivi(const QString& testo) { vk::test::Scrivi(testo); }
    static std::string fuoco(Form& f) { return vk::test::Fuoco(f); }
    static std::string voce(int i) { return vk::test::Campo(i); }
    // The pop-up opened where the article's page opens it, for the keys.
    void apri(GesNctsA& f) {
        f.plPosX(600);
        f.plPosY(9000);
        form_ = &f;
        vk::test::ApriAttiva(f);
    }
    Form* form_ = nullptr;
    vk::test::CompanyFixture ditta;
};

TEST_F(DocumentiQt, TheColumnsFilterTheirKeysAndTheKeysMoveOverRowsAndMarks) {
    stato::modello.RecTestata.Bol19Ctr = "1";
    auto& docs = stato::modello.RecDocumenti;
    docs.BolDocNum = 1;
    docs.Documenti.assign(1, DocumentoAllegato{});
    docs.Documenti[0].BolDocCod = "N935";
    GesNctsA f;
    apri(f);
    ASSERT_EQ(fuoco(f), voce(1));

    // Widths, alignment and the look-up colour of the columns, the marks and the sensitive goods.
    const int larghezze[6] = {5, 3, 4, 20, 14, 3};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(f.txt[size_t(7 + c)]->maxLength(), larghezze[c]) << c;
    EXPECT_EQ(f.txt[91]->maxLength(), 11);
    EXPECT_EQ(f.txt[106]->maxLength(), 2);
    EXPECT_EQ(f.txt[107]->maxLength(), 15);
    EXPECT_EQ(f.txt[8]->alignment(), 2);
    EXPECT_EQ(f.txt[107]->alignment(), 1);
    // The marks lie in their frame, the sensitive goods in theirs, on the screen as in the form.
    for (int n : {91, 105, 106, 107}) {
        const Control* frame = n <= 105 ? static_cast<Control*>(&f.Frame1) : &f.Frame2;
        EXPECT_EQ(f.txt[size_t(n)]->container(), frame) << n;
        EXPECT_EQ(widgetOf(*f.txt[size_t(n)])->parentWidget(), widgetOf(*frame)) << n;
    }
    // The D and P boxes tell what they mean under the mouse.
    EXPECT_EQ(widgetOf(*f.chkDeroga[15])->toolTip().toStdString(), "PRESENTAZIONE CON DEROGA");
    EXPECT_EQ(widgetOf(*f.chkProroga[1])->toolTip().toStdString(), "PRESENTAZIONE POSTUMA");
    for (int n : {7, 8, 106}) EXPECT_EQ(f.txt[size_t(n)]->backColor(), 0xC0FFFF) << n;
    for (int n : {9, 12}) EXPECT_EQ(f.txt[size_t(n)]->backColor(), vbWhite) << n;

    // Tab runs along each row and its two boxes, then the marks, the sensitive goods and the buttons.
    QStringList attesi, ordine;
    for (int r = 1; r <= 15; ++r) {
        for (int n = 6 * r - 5; n <= 6 * r; ++n) attesi << QStringLiteral("txt(%1)").arg(n);
        attesi << QStringLiteral("chkDeroga(%1)").arg(r) << QStringLiteral("chkProroga(%1)").arg(r);
    }
    for (int n = 91; n <= 107; ++n) attesi << QStringLiteral("txt(%1)").arg(n);
    attesi << QStringLiteral("Cmdv(0)") << QStringLiteral("Cmdv(1)");
    for (Control* c : f.tabOrder())
        if (dynamic_cast<TextBox*>(c) || dynamic_cast<CheckBox*>(c) || dynamic_cast<CommandButton*>(c)) ordine << c->displayName();
    EXPECT_EQ(ordine.join(' ').toStdString(), attesi.join(' ').toStdString());

    tasto(Qt::Key_Down);
    EXPECT_EQ(fuoco(f), voce(2));
    scrivi(QStringLiteral("de"));
    EXPECT_EQ(f.txt[2]->text().trimmed().toStdString(), "DE");
    tasto(Qt::Key_Return);
    EXPECT_EQ(fuoco(f), voce(3));
    f.txt[3]->setText(QString());
    scrivi(QStringLiteral("20a23"));
    EXPECT_EQ(f.txt[3]->text().toStdString(), "2023");
    EXPECT_EQ(fuoco(f), voce(4)) << "a year filled up moves on";
    tasto(Qt::Key_Up);
    EXPECT_EQ(fuoco(f), voce(3));
    tasto(Qt::Key_Down);
    tasto(Qt::Key_Down);
    EXPECT_EQ(fuoco(f), voce(5));
    f.txt[5]->setText(QString());
    scrivi(QStringLiteral("1,5a"));
    EXPECT_EQ(f.txt[5]->text().toStdString(), "1,5");
    tasto(Qt::Key_Down);
    EXPECT_EQ(fuoco(f), voce(6));
    f.txt[6]->setText(QString());
    scrivi(QStringLiteral("kgm"));
    EXPECT_EQ(f.txt[6]->text().toStdString(), "kgm") << "the unit takes what is typed";
    EXPECT_EQ(fuoco(f), voce(6)) << "and does not move on when full";
    tasto(Qt::Key_Down);
    EXPECT_EQ(fuoco(f), voce(7)) << "the next row's type";
    // Enter on a blank type passes the blank rows and goes to the marks.
    tasto(Qt::Key_Return);
    EXPECT_EQ(fuoco(f), voce(91));
    scrivi(QStringLiteral("abcu1234560"));
    EXPECT_EQ(f.txt[91]->text().toStdString(), "ABCU1234560");
    EXPECT_EQ(fuoco(f), voce(92)) << "a mark filled up moves on";
    scrivi(QStringLiteral("m"));
    tasto(Qt::Key_Up);
    EXPECT_EQ(fuoco(f), voce(91));
    tasto(Qt::Key_Home);
    EXPECT_EQ(fuoco(f), voce(1));
    tasto(Qt::Key_Up);
    // Up wraps to the last mark, but a type left filled goes on into its row.
    EXPECT_EQ(fuoco(f), voce(2));
    f.txt[1]->setText(QString());
    tasto(Qt::Key_Up);
    EXPECT_EQ(fuoco(f), voce(1));
    // A blank type left upwards from the first row has no row before it: CONFERMA.
    tasto(Qt::Key_Up);
    EXPECT_EQ(fuoco(f), "Cmdv(0)");
    f.unload();
}

TEST_F(DocumentiQt, F10OpensTheMenuAndItsCertificatesEntryOpensTheCertificatesScreen) {
    GesNctsA f;
    apri(f);
    ASSERT_TRUE(f.isLoaded());
    QString aperto;
    // Once the menu is up: "c", its entry's access letter; then F2 in the screen it opens.
    QTimer::singleShot(50, [&aperto] {
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_TRUE(qobject_cast<QMenu*>(menu));
        QTimer::singleShot(50, [&aperto] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_TRUE(w);
            aperto = w->windowTitle();
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_F2);
        });
        QTest::keyClick(menu, Qt::Key_C);
    });
    tasto(Qt::Key_F10);
    EXPECT_EQ(aperto, "GESTIONE CERTIFICATI");
    EXPECT_TRUE(f.isLoaded());
    QApplication::setActiveWindow(vk::ui::windowOf(f));
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_FALSE(f.isLoaded());
}

// A type typed while another program holds the customs tables ("tabdog.mdb",
// after the pop-up has read its certificates): leaving it asks Retry or
// Cancel. Retry once the program has let go shows the type's columns; after
// Cancel the type is never taken without them: CONFERMA, still held, asks
// again and stops at the type with nothing to force; once the program lets
// go, CONFERMA shows the columns and asks for the identifier the type needs.
TEST_F(DocumentiQt, ATypeNotReadIsNeverTakenWithoutItsColumns) {
    ditta.sql("INSERT INTO CERTIFICATI (CODICE, Descrizione, NAZIONE, Anno, Identificativo, Quantita, Unimisura, Deroga, "
              "Postuma, Trasporto) VALUES ('N705', 'DOCUMENTO DI TRASPORTO', 0, 0, 1, 0, 0, 0, 0, 0)");
    vk::test::AltroProgramma altro(ditta.tabdogPath(), QString());
    stato::archivi.WsModelli().setBusyTimeout(200);
    for (const int risposta : {int(vk::vbRetry), int(vk::vbCancel)}) {
        SCOPED_TRACE(risposta == vk::vbRetry ? "Riprova" : "Annulla");
        auto& docs = stato::modello.RecDocumenti;
        docs.BolDocNum = 1;
        docs.Documenti.assign(1, DocumentoAllegato{});
        docs.Documenti[0].BolDocCod = "N935";
        docs.Documenti[0].BolDocNaz = "DE";
        docs.Documenti[0].BolDocAnno = 2020;
        docs.Documenti[0].BolDocDes = "A1";
        docs.Documenti[0].BolDocQta = 1;
        docs.Documenti[0].BolDocUM = "KGM";
        GesNctsA f;
        apri(f);
        ASSERT_EQ(fuoco(f), voce(1));
        QStringList chiesti;
        messaggi.attesa = [&](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (r.title != QLatin1String("ERRORE IN APERTURA TABELLA CERTIFICATI")) return std::nullopt;
            EXPECT_EQ(r.buttons & vk::vbRetryCancel, vk::vbRetryCancel);
            chiesti << r.title;
            if (risposta == vk::vbRetry) altro.libera();
            return risposta;
        };
        for (int i = 0; i < 8 && fuoco(f) != voce(7); ++i) tasto(Qt::Key_Down);
        ASSERT_EQ(fuoco(f), voce(7));
        ASSERT_TRUE(altro.blocca()) << altro.errore().toStdString();
        scrivi(QStringLiteral("n705"));
        tasto(Qt::Key_Return);
        EXPECT_EQ(chiesti.size(), 1);
        EXPECT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join("\n").toStdString();
        if (risposta == vk::vbRetry) {
            // Read: the identifier the type needs is shown and takes the focus.
            EXPECT_TRUE(f.txt[10]->visible());
            EXPECT_EQ(fuoco(f), voce(10));
        } else {
            EXPECT_FALSE(f.txt[10]->visible());
            // CONFERMA while the program still holds the tables: asked
            // again, it stops at the first type it could not read, with
            // nothing to force, and takes nothing.
            chiesti.clear();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(chiesti.size(), 1);
            EXPECT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join("\n").toStdString();
            ASSERT_TRUE(f.isLoaded());
            EXPECT_EQ(fuoco(f), voce(1));
            EXPECT_TRUE(f.txt[2]->visible());
            EXPECT_EQ(docs.BolDocNum, 1);
            altro.libera();
        }
        if (risposta == vk::vbCancel) {
            // CONFERMA with the tables free: the type read, its columns shown
            // and the first of them to fill, nothing taken yet.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_TRUE(chiesti.size() == 1 && messaggi.testi.isEmpty()) << messaggi.testi.join("\n").toStdString();
            ASSERT_TRUE(f.isLoaded());
            EXPECT_TRUE(f.txt[10]->visible());
            EXPECT_EQ(fuoco(f), voce(10));
            EXPECT_EQ(docs.BolDocNum, 1);
        }
        // The identifier typed, CONFERMA takes the type with it.
        scrivi(QStringLiteral("X1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(messaggi.testi.isEmpty()) << messaggi.testi.join("\n").toStdString();
        EXPECT_FALSE(f.isLoaded());
        ASSERT_EQ(docs.BolDocNum, 2);
        EXPECT_EQ(docs.Documenti[1].BolDocCod.trimmed(), "N705");
        EXPECT_EQ(docs.Documenti[1].BolDocDes.trimmed(), "X1");
        messaggi.attesa = nullptr;
        if (f.isLoaded()) f.unload();
    }
    stato::archivi.WsModelli().setBusyTimeout(5000);
}

}  // namespace
