// The main road of one declaration in an operator's hands, through the real
// Qt widgets (offscreen): real key events on the focused widget, message
// boxes answered on the real boxes, no scripted operator. On the demo
// company: the catalogue, BOLLA, the header typed and looked up, ARTICOLI,
// two articles with tariff code, masses, amount and F9, QUADRATURA, PIEDE,
// CONFERMA and the print; then the stored rows and the printed file. And
// the demo's own declarations opened and confirmed as they were made.
#include "app/startup.h"
#include "common/stato.h"
#include "data/stato_dati.h"
#include "platform/core/message_box.h"
#include "platform/db/recordset.h"
#include "platform/db/workspace.h"
#include "platform/ui/qt_backend.h"
#include "tests/support/temp_folder.h"
#include "tools/demo/demo_company.h"

#include <QAbstractButton>
#include <QFile>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

bool traccia() { return qEnvironmentVariableIsSet("VORKAN_TRACCIA"); }

// The operator: a list of steps, each waiting for its window (a form by
// name, or a message box by a piece of its text) to be the one in front,
// then acting on it with keys. Modal windows run their own event loops, so
// the operator acts from a timer that fires inside them.
class Operatore {
public:
    struct Passo {
        QString finestra;  // a form's name, or "?" + a piece of a message box's text
        std::function<void()> azione;
    };
    void poi(const QString& finestra, std::function<void()> azione) { passi_.push_back({finestra, std::move(azione)}); }
    // A message box that may come at any time (a forced error), and the key that answers it.
    void sempre(const QString& testo, std::function<void()> risposta) { sempre_.push_back({testo, std::move(risposta)}); }

    void avvia() {
        orologio_.start();
        QTimer::singleShot(0, [this] { guarda(); });
    }
    bool finito() const { return passi_.empty(); }
    QStringList caselle;  // every message box seen: "title | text"
    QString bloccato;     // where the road stopped, when it did

    // Keys to whatever has the focus in the window in front.
    static QWidget* bersaglio() {
        if (QWidget* m = QApplication::activeModalWidget(); m && qobject_cast<QMessageBox*>(m)) return m;
        Form* f = activeForm();
        QWidget* w = f ? windowOf(*f) : nullptr;
        if (!w) return QApplication::focusWidget();
        return w->focusWidget() ? w->focusWidget() : w;
    }
    static void tasto(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QString testo;
        if (k == Qt::Key_Return) testo = QStringLiteral("\r");
        else if (k == Qt::Key_Escape) testo = QStringLiteral("\x1b");
        else if (k == Qt::Key_Backspace) testo = QStringLiteral("\b");
        else if (k == Qt::Key_Delete) testo = QStringLiteral("\x7f");
        else if (m == Qt::NoModifier && k >= Qt::Key_Space && k <= Qt::Key_AsciiTilde) testo = QChar(k).toLower();
        QTest::sendKeyEvent(QTest::Click, bersaglio(), k, testo, m);
    }
    // A message box's button by its caption: Tab to it, then Space.
    static void rispondi(const QString& bottone) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (int giro = 0; giro < 5; ++giro) {
            auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget() ? QApplication::focusWidget() : box->focusWidget());
            if (b && QString(b->text()).remove(QLatin1Char('&')) == bottone) break;
            QTest::keyClick(box, Qt::Key_Tab);
        }
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Space);
    }
    static void alt(char lettera) { tasto(Qt::Key(Qt::Key_A + (lettera - 'A')), Qt::AltModifier); }
    // Typed one key at a time, as the keyboard sends them (an apostrophe
    // and the accented letters have no key code of the classic set).
    static void scrivi(const QString& s) {
        for (QChar c : s) {
            Qt::Key k = Qt::Key_unknown;
            if (c.isDigit()) k = Qt::Key(Qt::Key_0 + c.digitValue());
            else if (c.unicode() < 0x80 && c.isLetter()) k = Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A'));
            else if (c == ' ') k = Qt::Key_Space;
            else if (c == '\'') k = Qt::Key_Apostrophe;
            else if (c == '&') k = Qt::Key_Ampersand;
            else if (c == '.') k = Qt::Key_Period;
            else if (c == ',') k = Qt::Key_Comma;
            else if (c == '-') k = Qt::Key_Minus;
            else if (c == '/') k = Qt::Key_Slash;
            else if (c == '%') k = Qt::Key_Percent;
            QTest::sendKeyEvent(QTest::Click, bersaglio(), k, QString(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }

private:
    static QString davanti() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return "?" + box->text();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return "?" + box->text();
        Form* f = activeForm();
        return f && f->isVisible() ? f->name() : QString();
    }
public:
    // For the trace: the form in front and its focused control.
    static QString dove() {
        Form* f = activeForm();
        if (!f) return QString();
        Control* c = f->activeControl();
        QString testo;
        if (auto* t = dynamic_cast<TextBox*>(c)) testo = " \"" + t->text() + "\"";
        return f->name() + ":" + (c ? c->displayName() : QString()) + testo;
    }
private:
    void guarda() {
        if (passi_.empty()) return;
        const QString ora = davanti();
        if (ora + dove() != ultimo_) {
            ultimo_ = ora + dove();
            if (traccia()) std::fprintf(stderr, "[strada] %s  (%s)\n", qPrintable(QString(ora).replace('\n', " / ")), qPrintable(dove()));
        }
        std::function<void()> azione;
        if (ora.startsWith('?')) {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            const QString voce = (box ? box->windowTitle() : QString()) + " | " + ora.mid(1);
            if (passi_.front().finestra.startsWith('?') && ora.contains(passi_.front().finestra.mid(1))) {
                azione = passi_.front().azione;
                passi_.pop_front();
                caselle << voce;
            } else {
                for (const auto& [testo, risposta] : sempre_)
                    if (ora.contains(testo) || voce.contains(testo)) {
                        azione = risposta;
                        caselle << voce;
                        break;
                    }
            }
        } else if (!ora.isEmpty() && ora == passi_.front().finestra) {
            azione = passi_.front().azione;
            passi_.pop_front();
        }
        if (azione) orologio_.restart();
        if (orologio_.elapsed() > 20000) {
            bloccato = QStringLiteral("fermo su \"%1\" in attesa di \"%2\"").arg(ora, passi_.front().finestra);
            std::fprintf(stderr, "[strada] %s; caselle viste:\n%s\n", qPrintable(bloccato), qPrintable(caselle.join('\n')));
            std::fflush(stderr);
            std::_Exit(1);  // modal loops cannot be unwound from here
        }
        // The next look is due before the action, which may open a modal window.
        QTimer::singleShot(azione ? 30 : 10, [this] { guarda(); });
        if (azione) azione();
    }
    std::deque<Passo> passi_;
    std::vector<std::pair<QString, std::function<void()>>> sempre_;
    QElapsedTimer orologio_;
    QString ultimo_;
};

class StradaPrincipale : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("XDG_DATA_HOME", casa.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", casa.file("config").toUtf8());
        QString errore;
        ASSERT_TRUE(creaAziendaDemo(cartella.path(), &errore, QString(), dichiarazioni())) << errore.toStdString();
        percorsi = percorsiAziendaDemo(cartella.path());
        installQtBackend();
    }
    // The declarations generated besides the demo's own.
    virtual int dichiarazioni() const { return 0; }
    void TearDown() override {
        finestra.reset();
        setBackend(nullptr);
        vk::setMessageBoxService(nullptr);
        setCommonDialogs(nullptr);
        vk::db::Workspace::defaultWorkspace().closeAll();
        stato::azzera();
    }
    QVariant valore(const QString& sql, const QVariantList& parametri = {}) {
        auto db = vk::db::Workspace::defaultWorkspace().openDatabase(percorsi.dogana);
        auto rs = db.openSnapshot(sql, parametri);
        return rs->eof() ? QVariant() : rs->field(rs->fieldName(0));
    }
    // The program started on the demo company and `op` let through all its
    // steps, within a minute.
    void percorri(Operatore& op) {
        finestra = std::make_unique<Startup>("I " + percorsi.fileIni);
        finestra->show();
        op.avvia();
        QElapsedTimer limite;
        limite.start();
        while (!op.finito() && limite.elapsed() < 60000) QTest::qWait(20);
        ASSERT_TRUE(op.finito()) << op.bloccato.toStdString();
    }
    vk::test::TempFolder cartella, casa;
    PercorsiDemo percorsi;
    std::unique_ptr<Startup> finestra;
};

TEST_F(StradaPrincipale, DalCatalogoAllaStampa) {
    // A real print on a machine with printers would reach paper.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    Operatore op;
    using O = Operatore;
    // Catalogue: the model's code, MODIFICA, then BOLLA on a new number.
    op.poi("Startup", [] {
        O::scrivi("IMP01");
        O::alt('M');
    });
    op.poi("Startup", [] { O::alt('B'); });
    op.sempre("VORKAN - ERRORE (", [] { O::rispondi(QString::fromUtf8("Sì")); });
    op.poi("FimTesta", [] {
        O::tasto(Qt::Key_Return);
        O::scrivi(QString::fromUtf8("dell'orto & figli s.p.a."));
        O::tasto(Qt::Key_Return);
        O::scrivi("via dell'arte 7");
        O::tasto(Qt::Key_Return);
        O::scrivi("shanghai");
        O::tasto(Qt::Key_Escape);
    });
    op.poi("Fsalta", [] {
        O::scrivi("8");
        O::tasto(Qt::Key_Return);
    });
    op.poi("FimTesta", [] {
        O::scrivi("09999910483");
        O::tasto(Qt::Key_Return);
        O::tasto(Qt::Key_Escape);
    });
    op.poi("Fsalta", [] {
        O::scrivi("1");
        O::tasto(Qt::Key_Return);
    });
    op.poi("FimTesta", [] {
        O::scrivi("im");
        O::tasto(Qt::Key_Return);
        O::scrivi("a");
        O::tasto(Qt::Key_Return);
        O::tasto(Qt::Key_Escape);
    });
    // Box 20, the delivery term: CIF, freight and insurance in the price.
    op.poi("Fsalta", [] {
        O::scrivi("20");
        O::tasto(Qt::Key_Return);
    });
    op.poi("FimTesta", [] {
        O::scrivi("cif");
        O::tasto(Qt::Key_Escape);
    });
    // Box 15a through its look-up: F4, the country's code typed in the list, Enter.
    op.poi("Fsalta", [] {
        O::scrivi("15");
        O::tasto(Qt::Key_Return);
    });
    op.poi("FimTesta", [] { O::tasto(Qt::Key_F4); });
    op.poi("GesTab", [] {
        O::scrivi("720");
        O::alt('C');
    });
    op.poi("FimTesta", [] { O::alt('A'); });
    // Two articles: tariff code, description, packages, origin, masses,
    // regime, the invoice amount, F9; AGGIUNGI after the first, CONFERMA
    // after the second (each asks for its documents).
    struct Articolo {
        const char* taric;
        const char* descrizione;
        const char* colli;
        const char* lordo;
        const char* netto;
        const char* importo;
    };
    const Articolo articoli[] = {{"0302140000", "salmone dell'atlantico", "10", "120,5", "100", "1000"},
                                 {"0303429000", "tonno albacora", "5", "60", "50", "2500,5"}};
    for (int a = 0; a < 2; ++a) {
        const Articolo art = articoli[a];
        op.poi("FimCorpo", [art] {
            O::scrivi(art.taric);
            O::tasto(Qt::Key_Return);
            O::tasto(Qt::Key_Return);
            O::scrivi(QString::fromUtf8(art.descrizione));
            O::tasto(Qt::Key_Return);
        });
        op.poi("GesColli", [art] {
            O::scrivi("ct");
            O::tasto(Qt::Key_Return);
            O::scrivi(art.colli);
            O::tasto(Qt::Key_Return);
            O::alt('C');
        });
        op.poi("FimCorpo", [art] {
            // From the packages line on to box 34a, the origin.
            for (int i = 0; i < 12; ++i) O::tasto(Qt::Key_Return);
            O::scrivi("cn");
            O::tasto(Qt::Key_Return);
            O::tasto(Qt::Key_Return);
            O::scrivi(art.lordo);
            O::tasto(Qt::Key_Return);
            O::tasto(Qt::Key_Return);
            O::scrivi("4000");  // regime 40 00: each half fills its field and moves on
            O::scrivi(art.netto);
            for (int i = 0; i < 6; ++i) O::tasto(Qt::Key_Return);  // on to the invoice's currency
            O::scrivi("eu");
            O::tasto(Qt::Key_Return);
            O::scrivi(art.importo);
            O::tasto(Qt::Key_Return);
            O::tasto(Qt::Key_Escape);
        });
        // Box 47: the duty and the VAT row by their codes alone; F9 takes
        // the rates from the tariff and computes bases and amounts.
        op.poi("Fsalta", [] {
            O::scrivi("47");
            O::tasto(Qt::Key_Return);
        });
        op.poi("FimCorpo", [art, a] {
            O::scrivi("a00");
            O::tasto(Qt::Key_Return);
            O::tasto(Qt::Key_Return);
            O::tasto(Qt::Key_Return);
            O::scrivi("b00");
            O::tasto(Qt::Key_Return);
            O::tasto(Qt::Key_F9);
            O::alt(a == 0 ? 'A' : 'C');
        });
        op.poi("GesNctsA", [] { O::alt('C'); });
        if (a == 0) op.poi("?Eseguo la duplica", [] { O::rispondi("No"); });
    }
    // The squaring from the article editor, then the footer.
    op.poi("FimTesta", [] { O::alt('A'); });
    op.poi("FimCorpo", [] { O::alt('Q'); });
    // The declared totals: articles, packages, gross and net mass, supplementary units, invoice, freight.
    op.poi("TotalGes", [] {
        for (const char* valore : {"2", "15", "180,5", "150", "0", "3500,5", "0"}) {
            O::scrivi(valore);
            O::tasto(Qt::Key_Return);
        }
        O::alt('C');
    });
    op.poi("TotalOk", [] { O::tasto(Qt::Key_Return); });  // CONFERMA has the focus (CORREGGI shares its letter)
    op.poi("FimCorpo", [] { O::tasto(Qt::Key_F2); });
    op.poi("FimTesta", [] { O::alt('P'); });
    op.poi("FimPiede", [] { O::alt('S'); });  // STAMPA: the footer kept, the header saved, the print dialog
    op.poi("PrintBol", [] { O::alt('S'); });
    // The raw file of the run is there until the header editor closes.
    QByteArray stampato;
    op.poi("?Nessuna stampante installata", [&stampato] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        const QString pdf = box ? box->text().section('\n', 1) : QString();
        QFile grezzo(pdf.chopped(4));
        if (grezzo.open(QIODevice::ReadOnly)) stampato = grezzo.readAll();
        O::tasto(Qt::Key_Return);
    });
    op.poi("Startup", [] {});

    // The new model takes the number after the demo's own declarations.
    const int nuovo = valore("SELECT COALESCE(MAX(BolKey), 0) + 1 AS n FROM ModelloBase").toInt();
    ASSERT_NO_FATAL_FAILURE(percorri(op));

    // The boxes met on the way: the duplicate question and where the print
    // went; no error to force anywhere.
    QStringList titoli;
    for (const QString& c : op.caselle) titoli << c.section(" | ", 0, 0);
    EXPECT_EQ(titoli, QStringList({"DUPLICA", "STAMPA SU FILE PDF"})) << op.caselle.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(casa.file("vorkan/stampe/IMB" + QString::number(nuovo).rightJustified(4, '0') + "000001.pdf")));

    // The header: typed (an apostrophe and "&" among them), looked up (the
    // consignee from its VAT number, box 15a from the country list) and totalled.
    const auto testata = [&](const char* colonna) {
        return valore(QStringLiteral("SELECT %1 FROM ModelloBase WHERE BolKey = ?").arg(colonna), {nuovo});
    };
    EXPECT_EQ(testata("Bol02Speditore1").toString(), "DELL'ORTO & FIGLI S.P.A.");
    EXPECT_EQ(testata("Bol02Speditore2").toString(), "VIA DELL'ARTE 7");
    EXPECT_EQ(testata("Bol08DestinatarioPiva").toString(), "09999910483");
    EXPECT_EQ(testata("Bol08Destinatario1").toString(), "ALFA TESSILE DEMO S.R.L.");
    EXPECT_EQ(testata("Bol01Formulario").toString() + testata("Bol01Dichiarazione").toString(), "IMA");
    EXPECT_EQ(testata("Bol15CasellaA").toString(), "CN");
    EXPECT_EQ(testata("Bol15PSpedizione").toString(), "CINA");
    EXPECT_EQ(testata("Bol20ResaCoDice").toString(), "CIF");
    EXPECT_EQ(testata("Bol05Articoli").toString(), "2");
    EXPECT_EQ(testata("Bol06TotaleColli").toInt(), 15);
    EXPECT_DOUBLE_EQ(testata("BolTotaleLordo").toDouble(), 180.5);
    EXPECT_DOUBLE_EQ(testata("BolTotaleNetto").toDouble(), 150);

    // The articles, and their tax rows as F9 computed them at the tariff's
    // rates (2% and 22% duty, 10% VAT): the duty on the customs value, the
    // VAT on the value plus the duty.
    struct Atteso {
        const char* taric;
        const char* descrizione;
        double lordo, netto, valore, dazio, baseIva, iva;
    } attesi[] = {{"03021400", "SALMONE DELL'ATLANTICO", 120.5, 100, 1000, 20, 1020, 102},
                  {"03034290", "TONNO ALBACORA", 60, 50, 2500.5, 550.11, 3050.61, 305.06}};
    EXPECT_EQ(valore("SELECT COUNT(*) AS n FROM ModelloArticoli WHERE BolBaseRif = ?", {nuovo}).toInt(), 2);
    for (int n = 1; n <= 2; ++n) {
        const Atteso& a = attesi[n - 1];
        SCOPED_TRACE(n);
        const auto articolo = [&](const char* colonna) {
            return valore(QStringLiteral("SELECT %1 FROM ModelloArticoli WHERE BolBaseRif = ? AND Bol32Articolo = ?").arg(colonna), {nuovo, n});
        };
        const auto tributo = [&](const char* colonna) {
            return valore(QStringLiteral("SELECT %1 FROM ModelloTributi WHERE BolBaseRif = ? AND Bol32Articolo = ?").arg(colonna), {nuovo, n});
        };
        EXPECT_EQ(articolo("Bol33Taric8").toString(), a.taric);
        EXPECT_EQ(articolo("Bol31Descrizione1").toString(), a.descrizione);
        EXPECT_EQ(articolo("Bol37Regime").toString(), "4000");
        EXPECT_DOUBLE_EQ(articolo("Bol35Lordo").toDouble(), a.lordo);
        EXPECT_DOUBLE_EQ(articolo("Bol38Netto").toDouble(), a.netto);
        EXPECT_DOUBLE_EQ(articolo("Bol46ValoreStatistico").toDouble(), a.valore);
        EXPECT_EQ(tributo("Bol47Tributo1").toString(), "A00");
        EXPECT_DOUBLE_EQ(tributo("Bol47Imponibile1").toDouble(), a.valore);
        EXPECT_DOUBLE_EQ(tributo("Bol47Importo1").toDouble(), a.dazio);
        EXPECT_EQ(tributo("Bol47Tributo2").toString(), "B00");
        EXPECT_DOUBLE_EQ(tributo("Bol47Imponibile2").toDouble(), a.baseIva);
        EXPECT_DOUBLE_EQ(tributo("Bol47Importo2").toDouble(), a.iva);
        EXPECT_NEAR(tributo("Bol47TotaleImp").toDouble(), a.dazio + a.iva, 1e-9);
    }

    // The printed base page: sender and box 1, consignee, article 1 and its tax rows.
    const QList<QByteArray> righe = stampato.split('\n');
    const auto riga = [&](const QByteArray& inizio) {
        for (const QByteArray& r : righe)
            if (r.trimmed().startsWith(inizio)) return r.trimmed().simplified();
        return QByteArray("(manca: " + inizio + ")");
    };
    EXPECT_EQ(riga("DELL'ORTO"), "DELL'ORTO & FIGLI S.P.A. IM A");
    EXPECT_EQ(riga("ALFA TESSILE"), "ALFA TESSILE DEMO S.R.L.");
    EXPECT_EQ(riga("SALMONE"), "SALMONE DELL'ATLANTICO 1 03021400");
    EXPECT_EQ(riga("A00"), "A00 1000.00 2% 20.00 A");
    EXPECT_EQ(riga("B00"), "B00 1020.00 10% 102.00 A");
    EXPECT_EQ(riga("122.00"), "122.00 A");

}

// Every column of the demo's declarations as stored, a line each, read
// through the program's own handle on the file; a number the program has
// not written yet (NULL) as it reads it, 0.
QStringList RigheDichiarazioniDemo(const QString& dogana) {
    auto db = vk::db::Workspace::defaultWorkspace().openDatabase(dogana);
    QStringList righe;
    // Each table with its rows' key, the demo's three declarations only.
    const struct {
        const char* tabella;
        const char* chiave;
    } tabelle[] = {{"ModelloBase", "BolKey"},
                   {"ModelloPiede", "BolBaseRif"},
                   {"ModelloArticoli", "BolBaseRif, Bol32Articolo"},
                   {"ModelloTributi", "BolBaseRif, Bol32Articolo"},
                   {"ModelloDocAll", "BolBaseRif, BolBaseArt"}};
    for (const auto& [tabella, chiave] : tabelle) {
        const QString modello = QString::fromLatin1(chiave).section(QLatin1Char(','), 0, 0);
        auto rs = db.openSnapshot(QStringLiteral("SELECT * FROM %1 WHERE %2 <= 3 ORDER BY %3")
                                      .arg(QLatin1String(tabella), modello, QLatin1String(chiave)));
        for (int n = 1; !rs->eof(); rs->moveNext(), ++n)
            for (int c = 0; c < rs->fieldCount(); ++c) {
                const QString colonna = rs->fieldName(c);
                const QVariant v = rs->field(colonna);
                const bool numero = rs->fieldType(colonna) != vk::db::ColumnType::Text;
                righe << QStringLiteral("%1 %2: %3 = %4").arg(QLatin1String(tabella)).arg(n).arg(
                             colonna, v.isNull() && numero ? QStringLiteral("0") : v.toString());
            }
    }
    return righe;
}

// The demo company's declarations are ones an office would file: each
// opened from the catalogue in the header editor, each article walked in
// the article editor with "+" and CONFERMA (with its documents confirmed),
// then CONFERMA on the header: the program's own checks find nothing to
// force, and the rows stored are the ones the company was made with,
// nothing blanked on the way.
TEST_F(StradaPrincipale, DemoDeclarationsPassEveryCheckOfConferma) {
    const QStringList fatte = RigheDichiarazioniDemo(percorsi.dogana);
    ASSERT_GT(fatte.size(), 300);
    Operatore op;
    using O = Operatore;
    op.sempre("VORKAN - ERRORE (", [] { O::rispondi(QString::fromUtf8("Sì")); });
    op.poi("Startup", [] {
        O::scrivi("IMP01");
        O::alt('M');
    });
    const int articoli[] = {2, 1, 3};
    for (int bolla = 1; bolla <= 3; ++bolla) {
        // The declaration's number beside BOLLA, then BOLLA.
        op.poi("Startup", [this, bolla] {
            finestra->campo(2).setFocus();
            QApplication::processEvents();
            O::tasto(Qt::Key_A, Qt::ControlModifier);
            O::tasto(Qt::Key_Delete);
            O::scrivi(QString::number(bolla));
            O::alt('B');
        });
        op.poi("FimTesta", [] { O::alt('A'); });
        for (int a = 1; a <= articoli[bolla - 1]; ++a) {
            const bool ultimo = a == articoli[bolla - 1];
            op.poi("FimCorpo", [ultimo] {
                if (ultimo) O::alt('C');
                else O::tasto(Qt::Key_Plus, Qt::AltModifier);
            });
            op.poi("GesNctsA", [] { O::alt('C'); });
        }
        op.poi("FimTesta", [] { O::alt('C'); });
    }
    op.poi("Startup", [] {});
    ASSERT_NO_FATAL_FAILURE(percorri(op));
    EXPECT_TRUE(op.caselle.isEmpty()) << op.caselle.join('\n').toStdString();

    const QStringList confermate = RigheDichiarazioniDemo(percorsi.dogana);
    QStringList cambiate;
    for (int i = 0; i < std::max(fatte.size(), confermate.size()); ++i)
        if (fatte.value(i) != confermate.value(i)) cambiate << fatte.value(i) + QStringLiteral("  ->  ") + confermate.value(i);
    EXPECT_TRUE(cambiate.isEmpty()) << cambiate.join('\n').toStdString();
    // Box 1 and box 15a as the search lists them.
    EXPECT_EQ(valore("SELECT Bol01Formulario || Bol01Dichiarazione || ' ' || Bol15CasellaA || ' ' || Bol15PSpedizione "
                     "FROM ModelloBase WHERE BolKey = 2")
                  .toString(),
              "IMA US STATI UNITI");
}

// A large demo company (vorkan-demo --dichiarazioni): the program starts on
// it as on the demo, and a generated declaration opens from the catalogue
// in the header editor, of the import model, with its exporter, and is left
// without a word but the question of leaving.
class StradaAziendaGrande : public StradaPrincipale {
protected:
    int dichiarazioni() const override { return 100; }
};

TEST_F(StradaAziendaGrande, AGeneratedDeclarationOpensInTheHeaderEditor) {
    Operatore op;
    using O = Operatore;
    QString esportatore;
    op.poi("Startup", [] {
        O::scrivi("IMP01");
        O::alt('M');
    });
    op.poi("Startup", [this] {
        finestra->campo(2).setFocus();
        QApplication::processEvents();
        O::tasto(Qt::Key_A, Qt::ControlModifier);
        O::tasto(Qt::Key_Delete);
        O::scrivi(QStringLiteral("57"));
        O::alt('B');
    });
    op.poi("FimTesta", [&] {
        esportatore = stato::modello.RecTestata.Bol02Speditore[0].trimmed();
        O::tasto(Qt::Key_F2);
    });
    op.poi("?ABBANDONO", [] { O::rispondi(QString::fromUtf8("Sì")); });
    op.poi("Startup", [] {});
    ASSERT_NO_FATAL_FAILURE(percorri(op));
    EXPECT_EQ(esportatore, "ESPORTATORE 54");
    EXPECT_EQ(op.caselle.size(), 1) << op.caselle.join('\n').toStdString();
}

}  // namespace
