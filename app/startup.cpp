#include "app/startup.h"

#include <QScopedValueRollback>

#include "app/selezione_campi.h"
#include "app/schermi_esterni.h"
#include "common/fixed_width.h"
#include "forms/dialogs/form_placement.h"
#include "forms/dialogs/key_handling.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "forms/dialogs/errori_dati.h"
#include "forms/dialogs/riprova_apertura.h"
#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "data/tipo_dichiarazione.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/after_paint.h"
#include "platform/ui/screen.h"


using namespace vk::ui;

namespace {

const Font kFisso{QStringLiteral("Courier New"), 8.25};
const Font kGrassetto{QStringLiteral("MS Sans Serif"), 9.75, true};
constexpr int kLarghezza = 12000;
constexpr int kAltezza = 7800;
constexpr int kLarghezzaPagina2 = 8400;
// The catalogue's rows shown before they are counted: a page of the list.
constexpr int kRigheSubito = 128;
constexpr int kCarattere = 100;  // twips of one fixed-pitch character

// A text given to an entry field is cut at the field's limit, as the forms expect.
void assegna(TextBox& box, const QString& testo) {
    box.setText(box.maxLength() > 0 ? testo.left(box.maxLength()) : testo);
}

int larghezzaCampo(int caratteri) { return caratteri * kCarattere + 180; }

}  // namespace

Startup::Startup(QString rigaComando)
    : Form(QStringLiteral("Startup")), rigaComando_(std::move(rigaComando)) {
    setBorderStyle(vbFixedSingle);
    resize(kLarghezza, kAltezza);
    setKeyPreview(true);
    disponi();
    collegaElenco();
    collegaModifica();
}

Startup::~Startup() {
    if (stato::finestre.Startup == this) stato::finestre.Startup = nullptr;
}

TextBox& Startup::campo(int n) const { return motore_.box(n >= 1 && n <= 7 ? n : 1); }

// ---- The fields of the edit page --------------------------------------------------

vk::fields::FieldTable Startup::tabellaModello() {
    using namespace vk::fields;
    const int x = 3200;
    auto posto = [x](Field f, int top) { return f.at(x, top, larghezzaCampo(f.maxLength), 315); };
    FieldTable t;
    t.push_back(posto(Field(1, QString(), text([this]() -> auto& { return modello_.DicNome; }), 30), 1000));
    t.push_back(posto(Field(2, QString(), text([this]() -> auto& { return modello_.DicBolla; }), 7, KeyClass::Digits)
                          .trimmed().own().right(), 1400));
    t.push_back(posto(Field(3, QString(), text([this]() -> auto& { return modello_.DicDistinta; }), 7, KeyClass::Digits)
                          .trimmed().own().right(), 1800));
    t.push_back(posto(Field(4, QString(), text([this]() -> auto& { return modello_.DicAutorizzazione; }), 5).own(), 2200));
    t.push_back(posto(Field(5, QString(), text([this]() -> auto& { return modello_.DicSerieSemplificata; }), 9).own(), 2600));
    // Remote sending: "S" or "N" for the flag.
    t.push_back(posto(Field(6, QString(),
                            textWith([this] { return modello_.DicUtenteCod > 0 ? QStringLiteral("S") : QStringLiteral("N"); },
                                     [this](const QString& v) { modello_.DicUtenteCod = v == QLatin1String("S") ? 1 : 0; }),
                            1).save(Saved::Trimmed).centre(), 3000));
    t.push_back(posto(Field(7, QString(), text([this]() -> auto& { return modello_.DicUtenteDes; }), 12), 3400));
    return t;
}

vk::fields::FormEngine::Screen Startup::schermoModello() {
    vk::fields::FormEngine::Screen s;
    s.gotFocus = [this](int) { focusComandi_ = false; };
    // The field's check when it is left; a refusal keeps the focus there.
    s.check = [this](int n) { return focusComandi_ || pagina_ != 2 || controllaCampo(n); };
    s.lookup = [this](int) { RicercaCampo(); };
    return s;
}

vk::fields::FormEngine::Options Startup::opzioniModello() {
    vk::fields::FormEngine::Options o;
    o.container = &Pict2;
    return o;
}

// ---- Layout -------------------------------------------------------------------

void Startup::disponi() {
    const int interno = scaleHeight();

    Pict1.move(0, 0, scaleWidth(), interno);
    IETab.setCaption(QStringLiteral("MODELLO IMPORT")).setFont(kGrassetto);
    IETab.move(120, 120, 3000, 300);
    Lcod.setCaption(QStringLiteral("Codice")).move(120, 560, 1100, 300);
    CodTab.setMaxLength(20).setFont(kFisso);
    CodTab.move(1260, 520, larghezzaCampo(20), 315);
    Ldesc.setCaption(QStringLiteral("Descrizione")).move(120, 560, 1100, 300);
    DescTab.setMaxLength(30).setFont(kFisso);
    DescTab.move(1260, 520, larghezzaCampo(30), 315);
    Ldesc.setVisible(false);
    DescTab.setVisible(false);
    cmdScegli.setCaption(QStringLiteral("&AGGIUNGI")).move(5000, 470, 1800, 420);
    cmdScegli.setVisible(false);
    cmdEsci.setCaption(QStringLiteral("&USCITA")).move(7000, 470, 1800, 420);
    Titolo.setFont(kFisso).move(120, 1020, scaleWidth() - 240, 260);
    Lista.setFont(kFisso).move(120, 1300, scaleWidth() - 240, interno - 1420);
    Lista.setSorted(true);

    Pict2.move(0, 0, kLarghezzaPagina2, interno);
    Pict2.setVisible(false);
    Pict2.setEnabled(false);
    Label1.setCaption(QStringLiteral("GESTIONE DEI MODELLI DI BOLLA")).setFont(kGrassetto);
    Label1.move(120, 120, 5000, 300);
    DicIE.setCaption(QStringLiteral("IMPORT")).setFont(kGrassetto);
    DicIE.move(6400, 120, 1500, 300);

    const int x = 3200;
    auto etichetta = [this](int indice, const QString& testo, int top) {
        add<Label>(QStringLiteral("Etichetta"), indice, &Pict2).setCaption(testo).move(120, top + 30, 3000, 300);
    };
    etichetta(0, QStringLiteral("CODICE"), 600);
    DicKod.setMaxLength(20).setFont(kFisso).setEnabled(false);
    DicKod.move(x, 600, larghezzaCampo(20), 315);
    for (int n = 1; n <= 7; ++n) campo(n).setFont(kFisso);
    etichetta(1, QStringLiteral("DESCRIZIONE"), 1000);
    cmdBolla.setCaption(QStringLiteral("&BOLLA")).move(120, 1380, 2900, 360);
    cmdRiquadriBolla.setCaption(QStringLiteral("&RIQUADRI")).move(4600, 1380, 1500, 360);
    cmdDistinta.setCaption(QStringLiteral("&DISTINTA")).move(120, 1780, 2900, 360);
    cmdRiquadriDistinta.setCaption(QStringLiteral("&RIQUADRI")).move(4600, 1780, 1500, 360);
    etichetta(4, QStringLiteral("AUTORIZZ. EDI"), 2200);
    etichetta(5, QStringLiteral("SEMPLIFICATA: SERIE"), 2600);
    add<Label>(QStringLiteral("Etichetta"), 8, &Pict2).setCaption(QStringLiteral("AUTORIZZ.")).move(4600, 2630, 1000, 300);
    lbAutor.setFont(kFisso).move(5650, 2630, 1300, 300);
    etichetta(6, QStringLiteral("INVIO DOCUM. REMOTI  ABILITATO"), 3000);
    etichetta(7, QStringLiteral("UTENTE  (direttrice)"), 3400);
    etichetta(9, QStringLiteral("GESTIONE AWB"), 3800);
    cmbAWB.setStyle(vbComboDropdownList);
    cmbAWB.move(x, 3800, 1000, 315);

    cmdConferma.setCaption(QStringLiteral("&CONFERMA")).move(120, 4600, 1800, 450);
    cmdRicerca.setCaption(QStringLiteral("&RICERCA")).move(2120, 4600, 1800, 450);
    cmdElimina.setCaption(QStringLiteral("&ELIMINA")).move(4120, 4600, 1800, 450);
    cmdUscita.setCaption(QStringLiteral("&USCITA")).move(6120, 4600, 1800, 450);

    List2.setFont(kFisso).move(x, 2560, 3300, 1900);
    List2.setVisible(false);
    List1.setFont(kFisso).move(x, 2960, 4600, 1500);
    List1.setVisible(false);

    // Enter on the code box leads to the button, then to the list.
    setTabOrder({&CodTab, &DescTab, &cmdScegli, &Lista, &cmdEsci, &txt1, &txt2, &txt3, &txt4, &txt5, &txt6, &txt7,
                 &cmbAWB, &cmdConferma, &cmdRicerca, &cmdElimina, &cmdUscita, &cmdBolla, &cmdRiquadriBolla,
                 &cmdDistinta, &cmdRiquadriDistinta, &List2, &List1});
}

// ---- Load, size, unload --------------------------------------------------------------

void Startup::onLoad() {
    stato::finestre.Startup = this;
    Hourglass clessidra;
    ImpostaCostanti();
    pagina_ = 1;
    focusComandi_ = false;

    stato::impostazioni.DimensioniPrincipale = {int16_t(width()), int16_t(height())};
    move((screenWidth() - width()) / 3, (screenHeight() - height()) / 2);
    larghezzaCaricamento_ = width();
    altezzaCaricamento_ = height();
    larghezzaModifica_ = Pict2.width() + 180;
    motore_.setCurrent(1);
    cmbAWB.clear();
    cmbAWB.addItem(QStringLiteral("NO"));
    cmbAWB.addItem(QStringLiteral("SI"));

    esito_ = InizializzaAmbiente(rigaComando_);
    if (esito_ == EsitoAvvio::Termina) {
        unload();
        return;
    }
    setCaption(TitoloPrincipale());
    if (esito_ == EsitoAvvio::SenzaCatalogo) {
        // Without the catalogue table only USCITA is left.
        for (Control* c : std::initializer_list<Control*>{&CodTab, &DescTab, &cmdScegli, &Lista}) c->setEnabled(false);
        return;
    }
    ImpostaModoElenco();
}

void Startup::onUnload(bool&) {
    ChiudiSelezioneCampi();
    RilasciaDatabase();
    if (stato::finestre.Startup == this) stato::finestre.Startup = nullptr;
    if (allaChiusura) allaChiusura();
}

void Startup::onResize() {
    if (windowState() != vbNormal || larghezzaCaricamento_ == 0) return;
    const int larghezza = pagina_ == 2 ? larghezzaModifica_ : larghezzaCaricamento_;
    if (width() != larghezza || height() != altezzaCaricamento_) resize(larghezza, altezzaCaricamento_);
}

// ---- Keys --------------------------------------------------------------------------

void Startup::onKeyDown(int& keyCode, int shift) {
    // An access key presses its button as a click would: the buttons that
    // leave without checking the field say so before the focus moves.
    // A letter that several buttons share only moves the focus among them
    // and presses none, so it says nothing here.
    if ((shift & vbAltMask) && keyCode >= vbKeyA && keyCode <= vbKeyZ) {
        int condivisa = 0;
        for (Control* c : controls())
            if (auto* b = dynamic_cast<CommandButton*>(c); b && b->canFocus() && b->accessKey() == QChar(keyCode))
                ++condivisa;
        if (condivisa == 1)
            for (CommandButton* b : {&cmdScegli, &cmdEsci, &cmdElimina, &cmdRicerca, &cmdUscita})
                if (b->canFocus() && b->accessKey() == QChar(keyCode)) focusComandi_ = true;
    }

    if (pagina_ == 1) {
        if (focusComandi_) return;
        keyCode = TastiForm(keyCode, shift, *this);
        if (keyCode == 0) return;
        InvioComeTab(keyCode, *this);
        return;
    }

    if (ListBox* lista = pickVisibile()) {
        if (keyCode == vbKeyReturn) {
            keyCode = 0;
            sceltaPick(*lista);
        }
        return;
    }
    if (focusComandi_) return;
    keyCode = TastiForm(keyCode, shift, *this);
    // Enter in the last field moves on to the next control of the page.
    if (keyCode == vbKeyReturn && motore_.current() == 7) {
        keyCode = 0;
        post([this] { tab(); });
        return;
    }
    motore_.keyDown(keyCode, shift);
}

void Startup::onKeyPress(int& keyAscii) {
    if (focusComandi_) return;
    if (pagina_ == 2 && pickVisibile()) return;
    if (motore_.keyPress(keyAscii)) return;
    if (keyAscii == 13) keyAscii = 0;
    else Maiuscolo(keyAscii);
}

// ---- List page ---------------------------------------------------------------------

void Startup::collegaElenco() {
    CodTab.onChange = [this] {
        modoRicerca_ = 1;
        ElencaModelli(CodTab.text());
    };
    DescTab.onChange = [this] {
        modoRicerca_ = 2;
        ElencaModelli(DescTab.text());
    };
    // A search box that has the focus is typed into: its keys are filtered
    // and leaving it is handled again, whichever control held the focus before.
    CodTab.onGotFocus = [this] {
        modoRicerca_ = 1;
        if (!focusComandi_) SelezionaTesto(CodTab);
        focusComandi_ = false;
    };
    DescTab.onGotFocus = [this] {
        modoRicerca_ = 2;
        if (!focusComandi_) SelezionaTesto(DescTab);
        focusComandi_ = false;
    };
    CodTab.onLostFocus = [this] { uscitaRicerca(true); };
    DescTab.onLostFocus = [this] { uscitaRicerca(false); };

    Lista.onGotFocus = [this] { focusComandi_ = true; };
    Lista.onMouseDown = [this](int, int, int, int) { focusComandi_ = true; };
    Lista.onLostFocus = [this] { cmdScegli.setCaption(QStringLiteral("&MODIFICA")); };
    Lista.onKeyDown = [this](int& keyCode, int) {
        if (keyCode != vbKeyReturn) return;
        keyCode = 0;
        sceltaRiga();
    };
    Lista.onDblClick = [this] { sceltaRiga(); };

    for (CommandButton* b : {&cmdScegli, &cmdEsci}) {
        b->onMouseDown = [this](int, int, int, int) { focusComandi_ = true; };
        b->onLostFocus = [this] { focusComandi_ = false; };
    }
    cmdScegli.onClick = [this] { premiScegli(); };
    cmdEsci.onClick = [this] { unload(); };
}

void Startup::uscitaRicerca(bool perCodice) {
    if (focusComandi_) return;
    TextBox& questa = perCodice ? CodTab : DescTab;
    TextBox& altra = perCodice ? DescTab : CodTab;
    if (!questa.text().trimmed().isEmpty()) {
        ElencaModelli(questa.text());
        return;
    }
    // An empty box turns the search to the other column.
    questa.setText(QStringLiteral(" "));
    (perCodice ? Lcod : Ldesc).setVisible(false);
    questa.setVisible(false);
    (perCodice ? Ldesc : Lcod).setVisible(true);
    altra.setVisible(true);
    altra.setFocus();
    altra.setText(QString());
}

void Startup::ImpostaModoElenco() {
    ChiudiSelezioneCampi();
    // Leaving the page abandons the row's pending change and its lock.
    if (stato::archivi.RsModelli && stato::archivi.RsModelli->isOpen() && stato::archivi.RsModelli->editMode() != vk::db::EditMode::None) stato::archivi.RsModelli->cancelUpdate();
    pagina_ = 1;
    onResize();
    statoRiga_ = 0;
    codiceModelloTrovato_.clear();
    nomeModelloTrovato_.clear();
    AzzeraModello();

    Pict1.setVisible(true).setEnabled(true);
    Pict2.setVisible(false).setEnabled(false);
    Lcod.setVisible(true);
    CodTab.setVisible(true);
    Ldesc.setVisible(false);
    DescTab.setVisible(false);
    cmdScegli.setVisible(false);
    PosizionaRicerca();

    // Clearing the two boxes lists nothing by itself: the list is filled
    // once, by code, whatever the boxes held.
    {
        const QScopedValueRollback sospeso(elencoSospeso_, true);
        DescTab.setText(QStringLiteral(" "));
        CodTab.setText(QString());
    }
    modoRicerca_ = 1;
    ElencaModelli(QString());
}

void Startup::PosizionaRicerca() {
    if (CodTab.visible()) CodTab.setFocus();
    else if (DescTab.visible()) DescTab.setFocus();
}

void Startup::ElencaModelli(const QString& testo) {
    if (elencoSospeso_ || modoRicerca_ == 0 || !stato::archivi.DbModelli.isOpen()) return;
    const bool perDescrizione = modoRicerca_ == 2;
    Titolo.setCaption(TitoliElencoModelli(perDescrizione));
    Lista.clear();
    try {
        // The search is counted from the index; the rows are read and
        // written as the list draws them or the window asks for them.
        const int elenco = ++elenchi_;
        auto prima = std::make_shared<QStringList>();
        auto pagina = [this, testo, perDescrizione, prima](int primo, int quanti) {
            // The first page, read before the count, is not read again.
            if (primo == 0 && quanti <= prima->size()) return prima->mid(0, quanti);
            try {
                return PaginaElencoModelli(testo, perDescrizione, primo, quanti);
            } catch (const vk::db::DbError& e) {
                // Read while the list is drawn: told once the drawing is over.
                const QString testoErrore = ConAvvisoOccupato(e);
                post([testoErrore] { vk::MsgBox(testoErrore, vk::vbOKOnly | vk::vbExclamation); });
                return QStringList();
            }
        };
        if (!testo.isEmpty() || isVisible()) {
            Lista.setSource(std::make_shared<vk::ui::PagedRows>(ContaElencoModelli(testo, perDescrizione), pagina));
        } else {
            // The list the window opens on: its first page is shown at once
            // and the list grows to every row once the window has been
            // drawn, so that counting a long catalogue does not hold the
            // window back. A page and one row tell whether there is more
            // than the page.
            *prima = PaginaElencoModelli(testo, perDescrizione, 0, kRigheSubito + 1);
            const bool altre = prima->size() > kRigheSubito;
            if (altre) prima->removeLast();
            Lista.setSource(std::make_shared<vk::ui::PagedRows>(int(prima->size()), pagina));
            if (altre) {
                vk::ui::afterNextPaint([this, vivo = std::weak_ptr<int>(vivo_), elenco, testo, perDescrizione, pagina] {
                    // Only while the window lives and shows the same list.
                    if (vivo.expired() || elenco != elenchi_) return;
                    try {
                        const int righe = ContaElencoModelli(testo, perDescrizione);
                        if (righe != Lista.listCount()) Lista.setSource(std::make_shared<vk::ui::PagedRows>(righe, pagina));
                    } catch (const vk::db::DbError& e) {
                        vk::MsgBox(ConAvvisoOccupato(e), vk::vbOKOnly | vk::vbExclamation);
                    }
                });
            }
        }
    } catch (const vk::db::DbError& e) {
        // A search that could not be counted is asked about; after Cancel
        // it offers nothing: an empty list read as "no such code" would
        // offer AGGIUNGI over a model that exists.
        if (RiprovaApertura(QStringLiteral("ERRORE IN APERTURA TABELLA MODELLI"), e)) {
            ElencaModelli(testo);
            return;
        }
        Lista.clear();
        statoRiga_ = 0;
        cmdScegli.setVisible(false);
        return;
    }
    ImpostaPulsanteModifica();
}

void Startup::ImpostaPulsanteModifica() {
    statoRiga_ = 0;
    const bool perCodice = modoRicerca_ != 2;
    const TextBox& ricerca = perCodice ? CodTab : DescTab;
    if (ricerca.text().trimmed().isEmpty()) {
        cmdScegli.setVisible(false);
        return;
    }
    const int righe = Lista.listCount();
    if (righe == 0) {
        // A model is added from a new code, never from a name.
        cmdScegli.setVisible(perCodice);
        cmdScegli.setCaption(QStringLiteral("&AGGIUNGI"));
        if (perCodice) statoRiga_ = 1;
        return;
    }
    cmdScegli.setVisible(true);
    if (righe == 1) {
        cmdScegli.setCaption(QStringLiteral("&MODIFICA"));
        statoRiga_ = 2;
    } else {
        cmdScegli.setCaption(QStringLiteral("&SELEZIONA"));
    }
}

void Startup::RestringiElenco() {
    statoRiga_ = 2;
    const bool perCodice = modoRicerca_ != 2;
    const QString cercato = (perCodice ? CodTab : DescTab).text().trimmed();
    UpdateBatch sfoltimento(Lista);
    for (int i = Lista.listCount() - 1; i >= 0; --i) {
        const QString chiave = Lista.list(i).left(perCodice ? 20 : 30).trimmed();
        if (chiave != cercato) Lista.removeItem(i);
    }
}

void Startup::sceltaRiga() {
    if (Lista.listCount() == 0 || Lista.listIndex() < 0) return;
    const QString riga = Lista.list(Lista.listIndex());
    if (riga.trimmed().isEmpty()) return;
    rigaScelta_ = Lista.listIndex();
    if (modoRicerca_ == 2) DescTab.setText(riga.left(30).trimmed());
    else CodTab.setText(riga.left(20).trimmed());
    RestringiElenco();
    premiScegli();
}

void Startup::premiScegli() {
    focusComandi_ = true;
    if (!cmdScegli.visible()) {
        PosizionaRicerca();
        return;
    }
    if (cmdScegli.caption() == QLatin1String("&SELEZIONA")) {
        Lista.setListIndex(0);
        Lista.setFocus();
        return;
    }
    if (statoRiga_ == 0) {
        // "&MODIFICA" after the list lost the focus with several rows and none
        // taken: the row selected in the list is taken as by a double click,
        // never the row the catalogue table happens to stand on.
        if (Lista.listCount() == 0) {
            PosizionaRicerca();
            return;
        }
        if (Lista.listIndex() < 0) Lista.setListIndex(0);
        sceltaRiga();
        return;
    }
    ImpostaModoModifica();
}

// ---- Edit page ---------------------------------------------------------------------

void Startup::collegaModifica() {
    for (CommandButton* b : {&cmdElimina, &cmdRicerca, &cmdUscita})
        b->onMouseDown = [this](int, int, int, int) { focusComandi_ = true; };
    cmdElimina.onClick = [this] { comandoModifica(0); };
    cmdConferma.onClick = [this] { comandoModifica(1); };
    cmdRicerca.onClick = [this] { comandoModifica(2); };
    cmdUscita.onClick = [this] { comandoModifica(3); };
    cmdBolla.onClick = [this] { apriModello(0); };
    cmdDistinta.onClick = [this] { apriModello(1); };
    cmdRiquadriBolla.onClick = [this] { apriRiquadri(0); };
    cmdRiquadriDistinta.onClick = [this] { apriRiquadri(1); };

    for (ListBox* l : {&List1, &List2}) {
        l->onGotFocus = [this, l] {
            if (l->listCount() > 0) l->setListIndex(0);
            const QString testo = campo(l == &List1 ? 5 : 4).text().trimmed();
            if (testo.isEmpty()) return;
            for (int i = 0; i < l->listCount(); ++i)
                if (l->list(i).startsWith(testo)) {
                    l->setListIndex(i);
                    break;
                }
        };
        l->onDblClick = [this, l] { sceltaPick(*l); };
        l->onLostFocus = [this, l] { uscitaPick(*l); };
    }
}

void Startup::ImpostaModoModifica() {
    ChiudiSelezioneCampi();
    if (statoRiga_ == 2) {
        const QString riga = Lista.listCount() > 0 ? Lista.list(0) : QString();
        stato::modello.TipoDichiarazione.DicCodice = (modoRicerca_ == 2 ? riga.mid(31, 20) : riga.left(20)).trimmed();
        // A code that could not be read is no new code: the page is not
        // opened, and the list stays as it was for MODIFICA again.
        const LetturaPresenza modello = CercaModello();
        if (modello.nonLetta()) return;
        if (modello.assente()) statoRiga_ = 1;
    }
    pagina_ = 2;
    onResize();
    Pict1.setVisible(false).setEnabled(false);
    Pict2.setVisible(true).setEnabled(true);
    List1.setVisible(false);
    List2.setVisible(false);
    focusComandi_ = false;
    if (statoRiga_ == 1) {
        stato::modello.TipoDichiarazione.DicCodice = CodTab.text();
        // A row vanished while searching by name leaves no code to add.
        if (stato::modello.TipoDichiarazione.DicCodice.trimmed().isEmpty()) {
            ImpostaModoElenco();
            return;
        }
        // A new row starts with no field selection of its own, not with the
        // one of the row edited last.
        stato::modello.CampiTesta.azzera();
        stato::modello.CampiCorpo.azzera();
        stato::modello.CampiPiede.azzera();
        cmdElimina.setVisible(false);
        stato::messaggi.CampoErrato = NuovoRecord(*stato::archivi.RsModelli, QStringLiteral("MODELLO"));
    } else if (statoRiga_ == 2) {
        cmdElimina.setVisible(true);
        stato::messaggi.CampoErrato = ModificaRecord(*stato::archivi.RsModelli, QStringLiteral("MODELLO"));
    } else {
        ImpostaModoElenco();
        return;
    }
    if (stato::messaggi.CampoErrato != 0) {
        // Refused (another user holds the row, say): nothing may be saved into another row.
        stato::messaggi.CampoErrato = 0;
        ImpostaModoElenco();
        return;
    }
    ModelloInCampi();
    motore_.setCurrent(1);
    txt1.setFocus();
}

LetturaPresenza Startup::CercaModello() {
    codiceModelloTrovato_.clear();
    nomeModelloTrovato_.clear();
    AzzeraModello();
    std::optional<TipoRigaModello> riga;
    const bool letto = RipetiSeRiprova(
        [&] {
            riga.reset();
            stato::archivi.RsModelli->setIndex(QStringLiteral("primaria"));
            stato::archivi.RsModelli->seek(QStringLiteral("="),
                                           {stato::impostazioni.TipoFlusso, stato::modello.TipoDichiarazione.DicCodice});
            if (!stato::archivi.RsModelli->noMatch()) riga = LeggiRigaModello(*stato::archivi.RsModelli);
        },
        [](const vk::db::DbError& e) { return RiprovaApertura(QStringLiteral("ERRORE IN APERTURA TABELLA MODELLI"), e); });
    if (!letto) return LetturaPresenza::NonRiuscita(ErroreSilenzioso(0));
    if (!riga) return LetturaPresenza::Assente();
    if (!ModelloDaTabella()) {
        AzzeraModello();
        return LetturaPresenza::NonRiuscita(ErroreSilenzioso(0));
    }
    codiceModelloTrovato_ = NullStringa(riga->DicCodice, QStringLiteral(" ")).trimmed();
    nomeModelloTrovato_ = riga->DicNome;
    return LetturaPresenza::Trovata({});
}

std::optional<QString> Startup::numeroSerie(const QString& codice) {
    const Lettura<QString> numero = LetturaConRiprova([&] { return NumeroSerie(codice); });
    if (numero.nonLetta()) return std::nullopt;
    return numero.oppure(QStringLiteral("#"));
}

bool Startup::ModelloDaTabella() {
    const TipoRigaModello riga = LeggiRigaModello(*stato::archivi.RsModelli);
    auto numero = [](double n) { return FormattaNumero(n, QStringLiteral("#0")); };
    modello_.DicNome = riga.DicNome;
    modello_.DicBolla = numero(riga.DicBolla);
    modello_.DicDistinta = numero(riga.DicDistinta);
    modello_.DicAutorizzazione = riga.DicAutorizzazione;
    modello_.DicSerieSemplificata = riga.DicSerieSemplificata;
    modello_.DicUtenteDes = riga.DicUtenteDes;
    const std::optional<QString> serie = numeroSerie(modello_.DicSerieSemplificata.trimmed());
    if (!serie) return false;
    lbAutor.setCaption(*serie);
    modello_.NumeroSerieModello = serie->left(7);
    modello_.DicUtenteCod = riga.DicUtenteCod;
    modello_.DicAWB = NullStringa(riga.DicAWB, QStringLiteral("N"));
    stato::modello.CampiTesta = NullStringa(riga.CmpTesta);
    stato::modello.CampiCorpo = NullStringa(riga.CmpCorpo);
    stato::modello.CampiPiede = NullStringa(riga.CmpPiede);
    return true;
}

void Startup::ModelloInCampi() {
    assegna(DicKod, stato::modello.TipoDichiarazione.DicCodice);
    motore_.showRecords();
    cmbAWB.setListIndex(modello_.DicAWB == QLatin1String("N") ? 0 : 1);
}

void Startup::ModelloDaCampi() {
    stato::modello.TipoDichiarazione.DicCodice = TogliSpaziDestra(DicKod.text());
    // A model number that is no number is stored as 0, and the field shows it.
    for (int n : {2, 3})
        if (!ValoreNumerico(campo(n).text().trimmed())) campo(n).setText(QStringLiteral("0"));
    motore_.storeRecords();
    modello_.DicAWB = cmbAWB.listIndex() == 1 ? QStringLiteral("S") : QStringLiteral("N");
}

void Startup::ModelloInTabella() {
    TipoRigaModello riga;
    riga.DicImEx = stato::impostazioni.TipoFlusso;
    riga.DicCodice = stato::modello.TipoDichiarazione.DicCodice;
    riga.DicNome = modello_.DicNome;
    riga.DicBolla = NullNumero(modello_.DicBolla);
    riga.DicDistinta = NullNumero(modello_.DicDistinta);
    riga.DicAutorizzazione = modello_.DicAutorizzazione;
    riga.DicSerieSemplificata = modello_.DicSerieSemplificata;
    riga.DicUtenteDes = modello_.DicUtenteDes;
    riga.DicUtenteCod = modello_.DicUtenteCod;
    riga.DicAWB = modello_.DicAWB;
    // Only trailing blanks go: a mask's leading positions are fields too.
    riga.CmpTesta = TogliSpaziDestra(stato::modello.CampiTesta);
    riga.CmpCorpo = TogliSpaziDestra(stato::modello.CampiCorpo);
    riga.CmpPiede = TogliSpaziDestra(stato::modello.CampiPiede);
    ScriviRigaModello(*stato::archivi.RsModelli, riga);
}

void Startup::AzzeraModello() {
    modello_ = TipoModelloCorrente{};
    lbAutor.setCaption(QString());
}

bool Startup::controllaCampo(int n) {
    TextBox& t = campo(n);
    const QString testo = t.text().trimmed();
    switch (n) {
    case 1: return !testo.isEmpty();
    case 2:
    case 3:
        if (testo.isEmpty()) t.setText(QStringLiteral("0"));
        return true;
    case 4: {
        // Not read: the box has said why, and the field is not taken.
        const LetturaPresenza autorizzazione = LetturaConRiprova([&] { return VerificaAutorizzazione(testo); });
        if (autorizzazione.trovata()) return true;
        if (autorizzazione.nonLetta()) return false;
        vk::MsgBox(QStringLiteral("AUTORIZZAZIONE EDI INESISTENTE"));
        return false;
    }
    case 5: {
        const std::optional<QString> numero = numeroSerie(testo);
        if (!numero) return false;
        lbAutor.setCaption(*numero);
        modello_.NumeroSerieModello = TestoFisso(*numero, 7);
        if (*numero != QLatin1String("#")) return true;
        vk::MsgBox(QStringLiteral("SERIE P.S. INESISTENTE"));
        return false;
    }
    case 6:
        if (testo == QLatin1String("N") || testo == QLatin1String("S")) return true;
        vk::MsgBox(QStringLiteral("INVIO DOCUMENTI REMOTI: SI O NO"));
        return false;
    default: return true;
    }
}

// CONFERMA stores nothing that the field checks would refuse, also in a
// field that was never entered: the first one refused gets the focus.
bool Startup::controllaTutti() {
    for (int n = 1; n <= 6; ++n) {
        if (controllaCampo(n)) continue;
        motore_.setCurrent(n);
        campo(n).setFocus();
        return false;
    }
    return true;
}

void Startup::comandoModifica(int indice) {
    stato::messaggi.CampoErrato = 0;
    switch (indice) {
    case 0:
        if (EliminaModello()) ImpostaModoElenco();
        break;
    case 1:
        if (SalvaModello()) ImpostaModoElenco();
        break;
    case 2: ImpostaModoElenco(); break;
    case 3: unload(); break;
    default: break;
    }
}

bool Startup::SalvaModello() {
    if (!controllaTutti()) {
        stato::messaggi.CampoErrato = 1;
        return false;
    }
    ModelloDaCampi();
    vk::db::Recordset& rs = *stato::archivi.RsModelli;
    // A save that failed could not take the row again: it is taken now, and
    // a refusal is told with the page left as typed.
    if (rs.editMode() == vk::db::EditMode::None) {
        const ErroreDati ripresa = statoRiga_ == 1 ? TentaNuovo(rs, QStringLiteral("MODELLO")) : TentaModifica(rs, QStringLiteral("MODELLO"));
        if (ripresa) {
            stato::messaggi.CampoErrato = Segnala(ripresa);
            return false;
        }
    }
    try {
        ModelloInTabella();
    } catch (const vk::db::DbError& e) {
        vk::MsgBox(ConAvvisoOccupato(e), vk::vbOKOnly | vk::vbExclamation);
        stato::messaggi.CampoErrato = int16_t(e.number());
        return false;
    }
    stato::messaggi.CampoErrato = AggiornaRecord(rs, QStringLiteral("MODELLO"));
    if (stato::messaggi.CampoErrato != 0) {
        // The wrapper has cancelled the update: the row is opened again for
        // the operator to correct and confirm. The failure has been told:
        // a taking that fails too (another program still holding the file)
        // says nothing more, the page stays as typed, and the next CONFERMA
        // takes the row first.
        if (statoRiga_ == 1) (void)TentaNuovo(rs, QStringLiteral("MODELLO"));
        else (void)TentaModifica(rs, QStringLiteral("MODELLO"));
        return false;
    }
    std::vector<ErroreDati> errori;
    const bool aperta = !RiprovaSeChiusa([&] {
        errori = AggiornaTestateModello(modello_);
        return errori.size() == 1 && errori.front().riprovabile ? errori.front() : ErroreDati{};
    });
    if (aperta)
        for (const ErroreDati& errore : errori) MostraErroreDati(errore);
    return true;
}

bool Startup::EliminaModello() {
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(QStringLiteral("CONFERMI LA CANCELLAZIONE DEL MODELLO?"),
                                     vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton2,
                                     QStringLiteral("PRANEL - CONFERMA")));
    if (stato::messaggi.RispostaMsg == vk::vbNo) return false;
    CancellaRecord(*stato::archivi.RsModelli, QStringLiteral("MODELLO"));
    return true;
}


// ---- Look-ups and hand-overs -------------------------------------------------------

ListBox* Startup::pickVisibile() const {
    if (List1.visible()) return &List1;
    if (List2.visible()) return &List2;
    return nullptr;
}

void Startup::RicercaCampo() {
    TextBox& t = campo(motore_.current());
    stato::ricerca.CodiceRicerca = t.text();
    stato::ricerca.DescrizioneRicerca.clear();
    switch (motore_.current()) {
    case 2:
    case 3:
        focusComandi_ = true;
        if (MostraRicercaDichiarazioni()) assegna(t, QString::number(stato::modello.RifModello));
        focusComandi_ = false;
        break;
    case 4:
        if (ElencaAutorizzazioni() > 0) {
            focusComandi_ = true;
            List2.setVisible(true);
            List2.setFocus();
        }
        break;
    case 5:
        if (ElencaSerie() > 0) {
            focusComandi_ = true;
            List1.setVisible(true);
            List1.setFocus();
        }
        break;
    default: break;
    }
}

namespace {

int riempiPick(ListBox& lista, const QStringList& righe) {
    lista.clear();
    lista.addItems(righe);
    return int(righe.size());
}

}  // namespace

int Startup::ElencaAutorizzazioni() {
    ErroreDati errore;
    const QStringList righe = RigheAutorizzazioniEdi(errore);
    MostraErroreDati(errore);
    righeAutorizzazioni_ = riempiPick(List2, righe);
    return righeAutorizzazioni_;
}

int Startup::ElencaSerie() {
    ErroreDati errore;
    const QStringList righe = RigheSerieSemplificate(errore);
    MostraErroreDati(errore);
    righeSerie_ = riempiPick(List1, righe);
    return righeSerie_;
}

void Startup::sceltaPick(ListBox& lista) {
    if (lista.listIndex() >= 0) stato::ricerca.CodiceRicerca = lista.list(lista.listIndex()).left(&lista == &List1 ? 10 : 6);
    campo(&lista == &List1 ? 5 : 4).setFocus();
}

void Startup::uscitaPick(ListBox& lista) {
    lista.setVisible(false);
    focusComandi_ = false;
    TextBox& t = campo(&lista == &List1 ? 5 : 4);
    assegna(t, TogliSpaziDestra(stato::ricerca.CodiceRicerca));
    if (&lista == &List1) {
        // A number not read is shown as nothing new: CONFERMA reads it again.
        const std::optional<QString> numero = numeroSerie(t.text().trimmed());
        if (!numero) return;
        lbAutor.setCaption(*numero);
        modello_.NumeroSerieModello = TestoFisso(*numero, 7);
    }
}

void Startup::apriModello(int indice) {
    stato::modello.RecTestata.Bol07Autorizzazione = txt4.text().trimmed();
    TextBox& numero = campo(indice == 0 ? 2 : 3);
    stato::modello.RifModello = int32_t(NullNumero(numero.text()));
    stato::modello.TipoTestata = indice == 0 ? QStringLiteral("N") : QStringLiteral("S");
    const QString titolo = (indice == 0 ? QStringLiteral("  MODELLO BOLLA   ") : QStringLiteral("  MODELLO BOLLA CUMULATIVA  ")) +
                           DicKod.text().trimmed() + QStringLiteral(" - ") + txt1.text().trimmed();
    if (MostraEditorTestata(titolo)) assegna(numero, QString::number(stato::modello.RifModello));
}

void Startup::apriRiquadri(int indice) {
    stato::modello.ModoRiquadri = int16_t(indice);
    stato::modello.RifModello = int32_t(NullNumero(campo(indice == 0 ? 2 : 3).text()));
    // A form still open for the other kind closes first: each form confirms
    // only what it has shown.
    ChiudiSelezioneCampi();
    MostraSelezioneCampi(SelezioneCampi::Testa);
}
