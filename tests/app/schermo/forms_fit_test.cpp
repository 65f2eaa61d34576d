// Every form of the application drawn by the Qt back-end on the office's
// screen (1366 x 768 pixels at 96 dpi): each visible control lies inside the
// client area of its window (and inside the frame or picture that holds it),
// no label hides part of a field nor a field part of a label's caption, and
// the window, title bar and borders included, lies on the screen.
//
// The forms are shown as the program shows them, through the real widgets,
// on a company of empty databases with one fixture model of two articles;
// each modal form is measured once it is up and then unloaded.
//
// To add a form: one row in kForms below, its name and how to make it (set
// whatever its load needs on the bench first). A form whose load shows a
// message box names the box's text in the row.
#include "app/rimcorpo.h"
#include "app/rimpiede.h"
#include "app/rimtesta.h"
#include "app/startup.h"
#include "forms/dialogs/ckncdoc.h"
#include "forms/dialogs/colorbk.h"
#include "forms/dialogs/elecli.h"
#include "forms/dialogs/elecolli.h"
#include "forms/dialogs/fsalta.h"
#include "forms/dialogs/geslocalita.h"
#include "forms/dialogs/gesparam.h"
#include "forms/dialogs/gestab.h"
#include "common/stato.h"
#include "data/schema/schema.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "editor/articles/campi_corpo.h"
#include "editor/articles/fimcorpo.h"
#include "editor/articles/gescolli.h"
#include "editor/articles/gesfatt.h"
#include "editor/articles/gesnctsa.h"
#include "editor/articles/gesprall.h"
#include "editor/articles/totalerr.h"
#include "editor/articles/totalges.h"
#include "editor/articles/totalok.h"
#include "editor/header/campi_testata.h"
#include "editor/header/fimpiede.h"
#include "editor/header/fimtesta.h"
#include "editor/header/gescoint.h"
#include "editor/header/gescoint8.h"
#include "editor/header/gesps.h"
#include "platform/core/message_box.h"
#include "platform/ui/qt_backend.h"
#include "print/printbol.h"
#include "print/stampanti.h"
#include "print/vedidoc.h"
#include "reference/accounts/aggautorizzedi.h"
#include "reference/accounts/aggfido.h"
#include "reference/accounts/aggfiliali.h"
#include "reference/accounts/aggoperatori.h"
#include "reference/accounts/gescambi.h"
#include "reference/accounts/gesrese.h"
#include "reference/accounts/gestrib.h"
#include "reference/geography/aggaerop.h"
#include "reference/geography/aggcolli.h"
#include "reference/geography/aggdepos.h"
#include "reference/geography/aggdogane.h"
#include "reference/geography/agglocalita.h"
#include "reference/geography/aggnazioni.h"
#include "reference/geography/aggprov.h"
#include "reference/geography/aggufcee.h"
#include "reference/geography/agguffici.h"
#include "reference/tariff/aggdocum.h"
#include "reference/tariff/aggtaric.h"
#include "reference/tariff/gesmenz.h"
#include "reference/tariff/gestaric.h"
#include "reference/tariff/menzioni.h"
#include "reference/tariff/taricli.h"
#include "search/cercaapt.h"
#include "search/cercabom.h"
#include "search/cercacli.h"
#include "search/cercafido.h"
#include "search/fextesta.h"
#include "search/insclie.h"
#include "tests/app/ditta_fixture.h"
#include "tests/support/tasti_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace vk::ui;

namespace {

const QRect kSchermo(0, 0, 1366, 768);

// A control's caption as drawn, without its access-key mark and the blanks
// at its end.
QString didascalia(const QWidget* w) {
    QString t;
    if (auto* l = qobject_cast<const QLabel*>(w)) t = l->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) t = b->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w)) t = g->title();
    t.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    return t;
}

// How many pixels of a caption its control cuts off (0: none).
int captionShortfall(const QWidget* w) {
    const QString t = didascalia(w);
    if (t.isEmpty()) return 0;
    const int testo = w->fontMetrics().horizontalAdvance(t);
    int spazio = w->width();
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->wordWrap()) return 0;
        spazio = l->contentsRect().width();
    } else if (qobject_cast<const QPushButton*>(w)) {
        spazio -= w->style()->pixelMetric(QStyle::PM_ButtonMargin) + 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        const bool radio = qobject_cast<const QRadioButton*>(w) != nullptr;
        spazio -= w->style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth) +
                  w->style()->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing);
    } else if (qobject_cast<const QGroupBox*>(w)) {
        spazio -= 16;
    }
    return std::max(0, testo - spazio);
}

// What lies outside where it should be, one line each.
QStringList fuoriPosto(const Form& form) {
    QStringList problemi;
    QWidget* window = windowOf(form);
    QWidget* client = clientOf(form);
    if (!window || !client) return {QStringLiteral("no window")};
    const QRect esterno = window->frameGeometry();
    if (!kSchermo.contains(esterno))
        problemi << QStringLiteral("window %1,%2 %3x%4 off the screen")
                        .arg(esterno.x()).arg(esterno.y()).arg(esterno.width()).arg(esterno.height());
    const QRect disegno(pixelsX(form.left()), pixelsY(form.top()), pixelsX(form.width()), pixelsY(form.height()));
    if (!kSchermo.contains(disegno))
        problemi << QStringLiteral("form %1,%2 %3x%4 off the screen")
                        .arg(disegno.x()).arg(disegno.y()).arg(disegno.width()).arg(disegno.height());
    for (Control* c : form.controls()) {
        QWidget* w = widgetOf(*c);
        // A control of no size shows nothing (the focus's hiding place).
        if (!w || !w->isVisibleTo(window) || w->size().isEmpty()) continue;
        const QRect r(w->mapTo(client, QPoint(0, 0)), w->size());
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            const QRect dentro = p == client ? client->rect() : QRect(p->mapTo(client, QPoint(0, 0)), p->size());
            if (!dentro.contains(r)) {
                problemi << QStringLiteral("%1 at %2,%3 %4x%5 outside %6 %7x%8")
                                .arg(c->displayName())
                                .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                                .arg(p == client ? QStringLiteral("the client area") : p->objectName())
                                .arg(dentro.width()).arg(dentro.height());
                break;
            }
            if (p == client) break;
        }
    }
    for (Control* c : form.controls()) {
        QWidget* w = widgetOf(*c);
        if (!w || !w->isVisibleTo(window) || w->size().isEmpty()) continue;
        // A grid's first column holds each row's code: every code shows whole.
        if (auto* t = qobject_cast<const QTableView*>(w); t && t->model() && t->model()->columnCount() > 0) {
            // The cell's text stands a margin in from each side, the rule takes a pixel.
            const int margine = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
            for (int r = 0; r < t->model()->rowCount(); ++r) {
                const QString codice = t->model()->index(r, 0).data().toString();
                const double serve = QFontMetricsF(t->font()).horizontalAdvance(codice);
                if (!codice.trimmed().isEmpty() && std::ceil(serve) + margine > t->columnWidth(0))
                    problemi << QStringLiteral("%1 cuts the code \"%2\" of row %3").arg(c->displayName(), codice).arg(r);
            }
        }
        // A field drawn wide enough for its characters in the design's
        // fixed-pitch face (0.6 em a character) shows them all in ours.
        const double cella = 0.6 * c->font().size * 20.0;
        if (auto* e = qobject_cast<const QLineEdit*>(w);
            e && QFontInfo(e->font()).fixedPitch() && e->maxLength() < 200 && c->width() >= e->maxLength() * cella) {
            QStyleOptionFrame o;
            o.initFrom(e);
            o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
            const QRect testo = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e).marginsRemoved(e->textMargins());
            const int serve = e->fontMetrics().horizontalAdvance(QString(e->maxLength(), QLatin1Char('0')));
            if (serve > testo.width() - 4)
                problemi << QStringLiteral("%1 shows %2 px of the %3 its %4 characters take").arg(c->displayName()).arg(testo.width() - 4).arg(serve).arg(e->maxLength());
        }
        if (const int manca = captionShortfall(w); manca > 0)
            problemi << QStringLiteral("%1's caption \"%2\" %3 px too wide").arg(c->displayName(), didascalia(w)).arg(manca);
    }
    // A label and a field that overlap: the label drawn over the field hides
    // part of what is typed there, the field drawn over the label hides the
    // characters of the caption it covers (blanks left for it excepted).
    for (Control* c : form.controls()) {
        auto* l = qobject_cast<const QLabel*>(widgetOf(*c));
        if (!l || !l->isVisibleTo(window) || l->size().isEmpty() || didascalia(l).isEmpty()) continue;
        const QPoint origine = l->mapTo(client, QPoint(0, 0));
        const QRect rl(origine, l->size());
        const QString t = didascalia(l);
        const QFontMetrics fm = l->fontMetrics();
        const QRect testo = QStyle::alignedRect(l->layoutDirection(), l->alignment(), QSize(fm.horizontalAdvance(t), fm.height()),
                                                l->contentsRect())
                                .translated(origine);
        for (Control* k : form.controls()) {
            QWidget* e = widgetOf(*k);
            // The fields: one-line boxes and the multi-line text boxes.
            if (!qobject_cast<const QLineEdit*>(e) && !qobject_cast<const QPlainTextEdit*>(e)) continue;
            if (!e->isVisibleTo(window) || e->size().isEmpty()) continue;
            const QRect re(e->mapTo(client, QPoint(0, 0)), e->size());
            const QRect comune = rl & re;
            if (comune.isEmpty()) continue;
            const QWidget* sopra = client->childAt(comune.center());
            if (sopra == l || l->isAncestorOf(sopra)) {
                // A box's border drawn behind its caption holds nothing to hide.
                if (auto* riga = qobject_cast<const QLineEdit*>(e); riga && !riga->isEnabled() && riga->text().isEmpty()) continue;
                problemi << QStringLiteral("%1 covers %2 px of %3").arg(c->displayName()).arg(comune.width()).arg(k->displayName());
                continue;
            }
            QString nascosti;
            for (int i = 0; i < t.size(); ++i) {
                const int da = testo.left() + fm.horizontalAdvance(t.left(i));
                const QRect carattere(da, testo.top(), fm.horizontalAdvance(t.left(i + 1)) - (da - testo.left()), testo.height());
                if (!t[i].isSpace() && carattere.intersects(re)) nascosti += t[i];
            }
            if (!nascosti.isEmpty())
                problemi << QStringLiteral("%1 covers \"%2\" of %3's caption").arg(k->displayName(), nascosti, c->displayName());
        }
    }
    return problemi;
}

// Lets the window system settle: under a real window manager the frame
// comes a moment after the window.
void asciuga() {
    QApplication::processEvents();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) QTest::qWait(400);
}

// The Qt back-end, except that a modal form is measured, not waited for.
class Misuratore : public QtBackend {
public:
    void runModal(Form& form) override {
        misura(form);
        form.unload();
        if (form.isVisible()) form.hide();
    }
    void misura(Form& form) {
        asciuga();
        // Brought to the front, as the window manager would, if it is not yet.
        if (activeForm() != &form) form.activate();
        asciuga();
        misurate << form.name();
        for (const QString& p : fuoriPosto(form)) problemi << form.name() + QStringLiteral(": ") + p;
    }
    QStringList misurate, problemi;
};

class Risposte : public vk::MessageBoxService {
public:
    int show(const vk::MessageBoxRequest& r) override {
        testi << r.text;
        // Never "Riprova": a retry offered by a load would come back for ever.
        return r.cancelAnswer() ? r.cancelAnswer() : r.defaultAnswer();
    }
    QStringList testi;
};

// The company, the fixture model and the header's fields for the pop-ups
// that belong to a header.
struct Banco {
    explicit Banco(Misuratore& m) : misuratore(m) {
        schema::creaArchivio(ditta.cartella().file("dati/AbbPrtIM.mdb"), schema::Archivio::AbbPrt);
        ditta.modello(QStringLiteral("AB"), QStringLiteral("PRIMO"), 1);
        ditta.sql(QStringLiteral("INSERT INTO ModelloBase (BolKey, Bol05Articoli, BolCumulativa) VALUES (1, 2, 'U')"));
        ditta.sql(QStringLiteral("INSERT INTO ModelloPiede (BolBaseRif) VALUES (1)"));
        for (int n = 1; n <= 2; ++n)
            ditta.sql(QStringLiteral("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1) VALUES (1, ?, 'MERCE')"),
                      {n});
    }
    Misuratore& misuratore;
    vk::test::DittaProva ditta;
    CampiInMemoria campiTestata;
    Startup* principale = nullptr;

    // The main window, up as the program starts it.
    void avvia() { principale = &ditta.avvia(); }
    // Model 1 open in memory as the editors leave it.
    void modello() {
        avvia();
        auto& m = stato::modello;
        m.RifModello = 1;
        m.StatoModello = 1;
        m.TipoTestata = QStringLiteral("B");
        m.RecTestata.Bol01Dichiarazione = "4";
        m.RecTestata.BolCumulativa = "U";
        m.StatoArticoli.NumeroArticoli = 2;
        m.StatoArticoli.ArticoloCorrente = 1;
        m.StatoArticoli.CampoArticolo = 1;
        ApriModelloBase();
        ApriModelloPiede();
        stato::archivi.RsModelloBase->seek("=", {1});
    }
    // A form shown modally, as its callers show it.
    template <class F, class... A>
    void mostra(A&&... a) {
        F form(std::forward<A>(a)...);
        form.showModal();
    }
    void misura(Form& form) { misuratore.misura(form); }
};

struct Riga {
    const char* nome;
    std::function<void(Banco&)> mostra;
};

// Every form the program can show, shown as its callers show it (ColorBk
// is not here: it draws no window of its own, only the colour dialog). A form
// shown modally is measured when its loop would start; the main window,
// which is not modal, by the row itself.
const Riga kForms[] = {
    {"Startup", [](Banco& b) { b.avvia(); b.misura(*b.principale); }},
    {"Startup_pagina2", [](Banco& b) {
         b.avvia();
         b.principale->CodTab.setText(QStringLiteral("AB"));
         b.principale->cmdScegli.onClick();
         b.misura(*b.principale);
     }},
    {"RimTesta", [](Banco& b) { b.avvia(); b.mostra<RimTesta>(); }},
    {"RimCorpo", [](Banco& b) { b.avvia(); b.mostra<RimCorpo>(); }},
    {"RimPiede", [](Banco& b) { b.avvia(); b.mostra<RimPiede>(); }},
    {"FimTesta", [](Banco& b) { b.modello(); b.mostra<FimTesta>(); }},
    {"FimPiede", [](Banco& b) { b.modello(); b.mostra<FimPiede>(); }},
    {"FimCorpo", [](Banco& b) { b.modello(); b.mostra<FimCorpo>(); }},
    {"GesPS", [](Banco& b) { b.modello(); b.mostra<GesPS>(); }},
    {"GesCoint", [](Banco& b) { b.modello(); b.mostra<GesCoint>(&b.campiTestata, QStringLiteral("9")); }},
    {"GesCoint8", [](Banco& b) { b.modello(); b.mostra<GesCoint8>(&b.campiTestata); }},
    {"GesColli", [](Banco& b) { b.modello(); b.mostra<GesColli>(); }},
    {"GesFatt", [](Banco& b) { b.modello(); b.mostra<GesFatt>(); }},
    {"GesPrAll", [](Banco& b) {
         b.modello();
         // At the article editor's right edge, where its F4 on box 40 opens it.
         FimCorpo corpo;
         corpo.load();
         MostraGesPrAll(&corpo, CampoCorpo::PrecedenteAllibramento);
         corpo.unload();
     }},
    {"GesNctsA", [](Banco& b) {
         b.modello();
         // Below the article editor, which stands on the screen's bottom edge.
         const FimCorpo corpo;
         MostraGesNctsA(SinistraDocumenti(corpo.width(), screenWidth()), screenHeight());
     }},
    {"GesNctsA_contenitori_merce_sensibile", [](Banco& b) {
         b.modello();
         // An export in transit of goods in containers: both frames are shown.
         stato::impostazioni.TipoFlusso = QStringLiteral("E");
         stato::modello.RecTestata.Bol01Dichiarazione = "T1";
         stato::modello.RecTestata.Bol19Ctr = "1";
         const FimCorpo corpo;
         MostraGesNctsA(SinistraDocumenti(corpo.width(), screenWidth()), screenHeight());
     }},
    {"TotalGes", [](Banco& b) { b.modello(); b.mostra<TotalGes>(); }},
    {"TotalErr", [](Banco& b) { b.modello(); b.mostra<TotalErr>(); }},
    {"TotalOk", [](Banco& b) { b.modello(); b.mostra<TotalOk>(); }},
    {"PrintBol", [](Banco& b) { b.modello(); b.mostra<PrintBol>(); }},
    {"VediDoc", [](Banco& b) { b.avvia(); b.mostra<VediDoc>(); }},
    {"Stampanti", [](Banco& b) { b.avvia(); b.mostra<Stampanti>(); }},
    {"Fsalta", [](Banco& b) {
         b.modello();
         // Where the header editor's Esc opens it, by the editor's right edge.
         FimTesta testata;
         vk::test::ApriAttiva(testata);
         vk::test::Tasto(testata, Qt::Key_Escape);
         testata.unload();
     }},
    {"CkNCdoc", [](Banco& b) { b.modello(); b.mostra<CkNCdoc>(); }},
    {"EleCli", [](Banco& b) { b.avvia(); b.mostra<EleCli>(); }},
    {"EleColli", [](Banco& b) { b.avvia(); b.mostra<EleColli>(); }},
    {"GesTab", [](Banco& b) {
         b.avvia();
         stato::ricerca.TabellaCorrente = QStringLiteral("SIGLECNT");
         b.mostra<GesTab>();
     }},
    {"GesLocalita", [](Banco& b) { b.avvia(); b.mostra<GesLocalita>(); }},
    {"GesParam", [](Banco& b) { b.avvia(); b.mostra<GesParam>(); }},
    {"Cercacli", [](Banco& b) { b.avvia(); b.mostra<Cercacli>(); }},
    {"CercaApt", [](Banco& b) { b.avvia(); b.mostra<CercaApt>(); }},
    {"CercaFido", [](Banco& b) { b.avvia(); b.mostra<CercaFido>(); }},
    {"InsClie", [](Banco& b) { b.avvia(); b.mostra<InsClie>(1, 1); }},
    {"GesTaric", [](Banco& b) {
         b.avvia();
         b.ditta.sqlTabelle(QStringLiteral("INSERT INTO UNISUPPL (CODICE, Descrizione) VALUES ('', 'NESSUNA')"));
         b.ditta.sqlTabelle(QStringLiteral("INSERT INTO TARIC (CODICE, Descrizione, UNISUPPL, Usata) VALUES "
                                           "('0101210000', 'CAVALLI', '', 'T'), ('0101291000', 'DA MACELLO', '', 'T')"));
         stato::ricerca.CodiceRicerca = QStringLiteral("0101");
         b.mostra<GesTaric>();
     }},
    {"AggTaric", [](Banco& b) { b.avvia(); b.mostra<AggTaric>(); }},
    {"TaricCli", [](Banco& b) { b.avvia(); b.mostra<TaricCli>(); }},
    {"GesMenz", [](Banco& b) { b.avvia(); b.mostra<GesMenz>(); }},
    {"Menzioni", [](Banco& b) { b.avvia(); b.mostra<Menzioni>(); }},
    {"AggDocum", [](Banco& b) { b.avvia(); b.mostra<AggDocum>(); }},
    {"AggFiliali", [](Banco& b) { b.avvia(); b.mostra<AggFiliali>(); }},
    {"AggLocalita", [](Banco& b) { b.avvia(); b.mostra<AggLocalita>(); }},
    {"AggProv", [](Banco& b) { b.avvia(); b.mostra<AggProv>(); }},
    {"AggNazioni", [](Banco& b) { b.avvia(); b.mostra<AggNazioni>(); }},
    {"AggUffici", [](Banco& b) { b.avvia(); b.mostra<AggUffici>(); }},
    {"AggAerop", [](Banco& b) { b.avvia(); b.mostra<AggAerop>(); }},
    {"AggColli", [](Banco& b) { b.avvia(); b.mostra<AggColli>(); }},
    {"AggDepos", [](Banco& b) { b.avvia(); b.mostra<AggDepos>(); }},
    {"AggDogane", [](Banco& b) { b.avvia(); b.mostra<AggDogane>(); }},
    {"AggUfCee", [](Banco& b) { b.avvia(); b.mostra<AggUfCee>(); }},
    {"AggAutorizzEDI", [](Banco& b) { b.avvia(); b.mostra<AggAutorizzEDI>(); }},
    {"AggFido", [](Banco& b) { b.avvia(); b.mostra<AggFido>(); }},
    {"AggOperatori", [](Banco& b) { b.avvia(); b.mostra<AggOperatori>(); }},
    {"GesCambi", [](Banco& b) { b.avvia(); b.mostra<GesCambi>(); }},
    {"GesRese", [](Banco& b) { b.avvia(); b.mostra<GesRese>(); }},
    {"GesTrib", [](Banco& b) { b.avvia(); b.mostra<GesTrib>(); }},
    {"CercaboM", [](Banco& b) { b.avvia(); b.mostra<CercaboM>(); }},
    {"FexTesta", [](Banco& b) { b.avvia(); b.mostra<FexTesta>(); }},
};

void PrintTo(const Riga& riga, std::ostream* os) { *os << riga.nome; }

class FormsFit : public ::testing::TestWithParam<Riga> {
protected:
    void SetUp() override {
        installQtBackend();
        setBackend(&misuratore);
        vk::setMessageBoxService(&risposte);
        setCommonDialogs(nullptr);  // a colour or file dialog asked for is cancelled
    }
    void TearDown() override {
        setBackend(nullptr);
        vk::setMessageBoxService(nullptr);
    }
    Misuratore misuratore;
    Risposte risposte;
};

TEST(FormsFitScreen, TheFormsAreMeasuredOnTheOfficesScreen) {
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), kSchermo);
    EXPECT_EQ(twipsPerPixelX(), 15.0);
}

TEST_P(FormsFit, EveryVisibleControlLiesInsideItsWindowAndTheWindowOnTheScreen) {
    const Riga& riga = GetParam();
    {
        Banco banco(misuratore);
        riga.mostra(banco);
    }
    // The row's name begins with the name of the form it shows.
    const QString forma = QString::fromLatin1(riga.nome).section(QLatin1Char('_'), 0, 0);
    EXPECT_TRUE(misuratore.misurate.contains(forma)) << "measured: " << misuratore.misurate.join(", ").toStdString();
    EXPECT_TRUE(misuratore.problemi.isEmpty()) << misuratore.problemi.join("\n").toStdString();
    EXPECT_TRUE(risposte.testi.isEmpty()) << "message boxes: " << risposte.testi.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Application, FormsFit, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<Riga>& i) { return std::string(i.param.nome); });

}  // namespace
