// The header editor drawn by Qt (offscreen) with real keys on its fields:
// boxes 5, 6, 22 and 23 typed (blank, 0 or a value) reach the header record
// as numbers at CONFERMA, are written to the row, and come back as the
// numbers' texts when the model is opened again; box 5 above 1 is locked.
#include "app/startup.h"
#include "common/stato.h"
#include "data/stato_dati.h"
#include "editor/header/fimtesta.h"
#include "platform/core/message_box.h"
#include "platform/ui/qt_backend.h"
#include "tests/app/ditta_fixture.h"
#include "tests/support/tasti_qt.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>

using vk::test::DittaProva;

namespace {

// Forces every error CONFERMA finds (the boxes left blank here are errors);
// any other box the test does not expect.
class FimTestaQt : public vk::test::ProvaTastiQt {
protected:
    void SetUp() override {
        ProvaTastiQt::SetUp();
        messaggi.attesa = [](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (r.title.startsWith(QLatin1String("VORKAN - ERRORE ("))) return vk::vbYes;
            return std::nullopt;
        };
    }
};

// The catalogue row chosen, as BOLLA finds it; `modello` 0 for a new one.
void scegliModello(Startup& s, int32_t modello) {
    s.CodTab.setText(QStringLiteral("AB"));
    s.cmdScegli.onClick();
    stato::modello.RifModello = modello;
    stato::modello.TipoTestata = QStringLiteral("N");
}

// The field's text replaced by what is typed: Ctrl+A, Delete, then key by key.
void digita(FimTesta& f, int campo, const QString& testo) {
    f.campo(campo).setFocus();
    QApplication::processEvents();
    QWidget* w = QApplication::focusWidget();
    ASSERT_EQ(w, vk::ui::widgetOf(f.campo(campo))) << campo;
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QApplication::processEvents();
    vk::test::Scrivi(testo);
}

QString mostrati(const FimTesta& f) {
    return QStringList{f.campo(39).text(), f.campo(40).text(), f.campo(60).text(), f.campo(61).text()}.join('|');
}

}  // namespace

TEST_F(FimTestaQt, Boxes5To23TypedAsBlankZeroOrAValueAreStoredAsNumbersAndShownAgain) {
    DittaProva ditta;
    ditta.sqlTabelle("INSERT INTO NAZIONI (CODICE, CodiceISO, Descrizione, ValutaCod) VALUES ('005', 'IT', 'ITALIA', 'EUR')");
    ditta.modello("AB", "PRIMO");
    Startup& s = ditta.avvia();
    const struct {
        const char *articoli, *colli, *importo, *cambio;  // typed into fields 39, 40, 60 and 61
        std::optional<int32_t> numeroArticoli, numeroColli;
        std::optional<double> numeroImporto, numeroCambio;
        const char *scritti, *riaperti;
    } casi[] = {
        // A letter is refused by a digits field; leading zeros go with the number.
        {"1", "0a012", "", "0", 1, 12, std::nullopt, 0.0, "1|12|0|0", "1|12|0|0"},
        // The point key gives the decimal comma.
        {"", "0", "1500,25", "1.25", std::nullopt, 0, 1500.25, 1.25, "0|0|1500.25|1.25", "0|0|1500,25|1,25"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.scritti);
        scegliModello(s, 0);
        {
            FimTesta f;
            vk::test::ApriAttiva(f);
            ASSERT_TRUE(f.isLoaded());
            EXPECT_EQ(mostrati(f), "|||");  // a new model: the four boxes blank
            digita(f, 39, QString::fromLatin1(c.articoli));
            digita(f, 40, QString::fromLatin1(c.colli));
            digita(f, 60, QString::fromLatin1(c.importo));
            digita(f, 61, QString::fromLatin1(c.cambio));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);  // CONFERMA
            QApplication::processEvents();
            EXPECT_TRUE(f.modelloSalvato_);
        }
        const TipoRecTestata& t = stato::modello.RecTestata;
        EXPECT_EQ(t.Bol05Articoli, c.numeroArticoli);
        EXPECT_EQ(t.Bol06TotaleColli, c.numeroColli);
        EXPECT_EQ(t.Bol22ImportoFatturato, c.numeroImporto);
        EXPECT_EQ(t.Bol23Cambio, c.numeroCambio);
        const int32_t chiave = stato::modello.RifModello;
        QStringList scritti;
        for (const char* colonna : {"Bol05Articoli", "Bol06TotaleColli", "Bol22ImportoFatturato", "Bol23Cambio"})
            scritti << QString::number(
                ditta.valore(QStringLiteral("SELECT %1 FROM ModelloBase WHERE BolKey = ?").arg(QLatin1String(colonna)), {chiave})
                    .toDouble());
        EXPECT_EQ(scritti.join('|'), QString::fromLatin1(c.scritti));

        scegliModello(s, chiave);
        FimTesta f;
        vk::test::ApriAttiva(f);
        EXPECT_EQ(mostrati(f), QString::fromLatin1(c.riaperti));
        EXPECT_FALSE(f.campo(39).locked());
        f.unload();
    }

    // Box 5 above 1 opens locked: typing leaves it as it is.
    ditta.sql("UPDATE ModelloBase SET Bol05Articoli = 2 WHERE BolKey = 1");
    scegliModello(s, 1);
    FimTesta f;
    vk::test::ApriAttiva(f);
    EXPECT_TRUE(f.campo(39).locked());
    f.campo(39).setFocus();
    QApplication::processEvents();
    vk::test::Scrivi(QStringLiteral("5"));
    EXPECT_EQ(f.campo(39).text(), "2");
    f.unload();
}

// Esc opens the go-to-box pop-up (a modal window of its own): boxes 34 and
// 35 lead to the header's masses and freight strips; the pop-up left with
// Esc leaves the field's keys working at once.
TEST_F(FimTestaQt, GoToBoxReachesTheMassesAndFreightStripsAndItsCancelLeavesTheKeysWorking) {
    DittaProva ditta;
    ditta.modello("AB", "PRIMO");
    // A delivery term with extra-EU freight: the freight strip shows.
    ditta.sqlTabelle("INSERT INTO RESE (CODICE, Descrizione, NOLI1, STATO) VALUES ('CIF', 'COSTO ASSICURAZIONE NOLO', 'E', '1')");
    ditta.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol02Speditore1, Bol20ResaCoDice, Bol15CasellaA, "
              "Bol17CasellaA, Bol22MonetaFatturato) VALUES (4, 'N', 'PRIMO', 'CIF', 'CN', '005', 'CN')");
    ditta.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (4)");
    Startup& s = ditta.avvia();
    scegliModello(s, 4);
    FimTesta f;
    vk::test::ApriAttiva(f);
    ASSERT_TRUE(f.isLoaded());
    // Every field but the one holding the focus is drawn in one face and
    // size, the short centred codes of boxes 15a, 17a and 22 too.
    const auto unSoloCarattere = [&f] {
        const QWidget* attivo = QApplication::focusWidget();
        std::optional<QFont> primo;
        for (int n = 1; n <= 89; ++n) {
            const QWidget* w = nullptr;
            try {
                w = vk::ui::widgetOf(f.campo(n));
            } catch (const std::out_of_range&) {
                continue;
            }
            if (!w || w == attivo) continue;
            if (!primo) primo = w->font();
            EXPECT_EQ(w->font(), *primo) << "campo " << n << ": " << w->font().toString().toStdString();
        }
    };
    unSoloCarattere();
    // What the operator types into the pop-up once it is up (its window
    // active and its box holding the focus); a box refused leaves it open,
    // and the operator gives up with Esc.
    const auto popup = [] {
        QWidget* w = QApplication::activeModalWidget();
        return w && w->windowTitle() == QLatin1String("POSIZIONAMENTO") ? w : nullptr;
    };
    std::function<void(QString, int)> nelRiquadro = [&](QString battuto, int attese) {
        QTimer::singleShot(20, [&, battuto, attese] {
            QWidget* p = popup();
            QWidget* w = QApplication::focusWidget();
            if ((!p || !w || w->window() != p) && attese > 0) {
                if (p) p->activateWindow();
                nelRiquadro(battuto, attese - 1);
                return;
            }
            ASSERT_TRUE(p && w);
            if (battuto.isEmpty()) QTest::keyClick(w, Qt::Key_Escape);
            else {
                QTest::keyClicks(w, battuto);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QTimer::singleShot(200, [&popup] {
                    if (QWidget* ancora = popup()) QTest::keyClick(ancora->focusWidget(), Qt::Key_Escape);
                });
            }
        });
    };
    ASSERT_TRUE(f.campo(80).visible());
    f.campo(1).setFocus();
    QApplication::processEvents();
    nelRiquadro(QStringLiteral("35"), 100);
    vk::test::Tasto(f, Qt::Key_Escape);
    EXPECT_EQ(f.activeControl(), &f.campo(80));
    nelRiquadro(QStringLiteral("34"), 100);
    vk::test::Tasto(f, Qt::Key_Escape);
    EXPECT_EQ(f.activeControl(), &f.campo(75));
    nelRiquadro(QString(), 100);
    vk::test::Tasto(f, Qt::Key_Escape);
    EXPECT_EQ(f.activeControl(), &f.campo(75));
    vk::test::Tasto(f, Qt::Key_Up);  // at once, not after a click
    EXPECT_NE(f.activeControl(), &f.campo(75));
    unSoloCarattere();
    f.unload();
}

// CONFERMA on a stored model with an article while another program holds
// the models' file (after the editor has read it): the failure is told once
// as the header's failed save, not as a wrong calculation of box 47; nothing
// is stored, and once the program lets go the same CONFERMA saves.
TEST_F(FimTestaQt, ASaveThatCannotBeginIsToldAsTheHeadersFailedSave) {
    DittaProva ditta;
    ditta.modello("AB", "PRIMO");
    ditta.sql("INSERT INTO ModelloBase (BolKey, BolCumulativa, Bol02Speditore1, Bol05Articoli) VALUES (5, 'N', 'PRIMO', 1)");
    ditta.sql("INSERT INTO ModelloPiede (BolBaseRif) VALUES (5)");
    ditta.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo) VALUES (5, 1)");
    ditta.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47TotaleImpA) VALUES (5, 1, 10)");
    Startup& s = ditta.avvia();
    vk::test::AttesaBreve attesa(200);
    sqlite3* altro = nullptr;
    ASSERT_EQ(sqlite3_open_v2(ditta.dogana().toUtf8().constData(), &altro, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    for (const char* tieni : {"BEGIN IMMEDIATE; UPDATE ModelloPiede SET BolBaseRif = BolBaseRif", "BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(tieni);
        scegliModello(s, 5);
        FimTesta f;
        vk::test::ApriAttiva(f);
        ASSERT_TRUE(f.isLoaded());
        digita(f, 61, QStringLiteral("2"));
        ASSERT_EQ(sqlite3_exec(altro, tieni, nullptr, nullptr, nullptr), SQLITE_OK);
        QStringList salvataggi;
        messaggi.attesa = [&salvataggi](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (r.title.startsWith(QLatin1String("VORKAN - ERRORE ("))) return vk::vbYes;
            if (r.title != QLatin1String("VORKAN: ERRORE UPDATE")) return std::nullopt;
            salvataggi << r.text;
            return vk::vbOK;
        };
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);  // CONFERMA
        QApplication::processEvents();
        sqlite3_exec(altro, "ROLLBACK", nullptr, nullptr, nullptr);
        ASSERT_EQ(salvataggi.size(), 1) << messaggi.testi.join("\n").toStdString();
        EXPECT_TRUE(salvataggi.front().startsWith(
            "L'ARCHIVIO E' IN USO DA UN ALTRO PROGRAMMA: RIPROVARE TRA POCO\nERRORE AGGIORNAMENTO\nTESTATA BOLLA\n"))
            << salvataggi.front().toStdString();
        EXPECT_TRUE(f.isLoaded());
        EXPECT_FALSE(f.modelloSalvato_);
        EXPECT_EQ(ditta.valore("SELECT ifnull(Bol23Cambio, 0) FROM ModelloBase WHERE BolKey = 5").toDouble(), 0);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(salvataggi.size(), 1);
        EXPECT_TRUE(f.modelloSalvato_);
        EXPECT_EQ(ditta.valore("SELECT Bol23Cambio FROM ModelloBase WHERE BolKey = 5").toDouble(), 2);
        ditta.sql("UPDATE ModelloBase SET Bol23Cambio = NULL WHERE BolKey = 5");
        messaggi.attesa = [](const vk::MessageBoxRequest& r) -> std::optional<int> {
            if (r.title.startsWith(QLatin1String("VORKAN - ERRORE ("))) return vk::vbYes;
            return std::nullopt;
        };
    }
    sqlite3_close(altro);
}
