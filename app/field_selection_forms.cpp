/*
 * Shows the header, article or footer of a declaration model in locked, numbered boxes and lets
 * the operator mark which fields are selected for the BOLLA or the DISTINTA. Each part has a mask
 * of 100 characters in shared state, with field i at position i - 1. Loading reads the model row
 * into the shared records, fills the boxes, derives a mask if there is none yet, and colours the
 * boxes from it. From then on the background colour holds the choice, until confirming turns the
 * colours back into the mask and stores it. There is one reusable form per part, and closing the
 * header closes the other two.
 */
#include "app/field_selection_forms.h"

#include "common/fixed_width.h"
#include "common/key_handling.h"
#include "common/number_text.h"
#include "data/rec_articolo.h"
#include "data/rec_piede.h"
#include "data/rec_testata.h"
#include "data/rec_tributi.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "data/tipo_dichiarazione.h"
#include "platform/core/message_box.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/ui/screen.h"
#include "common/date_serial.h"

#include <QLocale>
#include <array>
#include <memory>

using namespace vk::ui;

// ---- Masks ---------------------------------------------------------------------------

namespace {

// Mode 1 is the DISTINTA; other values count as the BOLLA.
QChar letteraModo(int modo) { return modo == 1 ? QLatin1Char('C') : QLatin1Char('S'); }

// The mask loops index up to position 93, for field 94 of the articles, without checking the
// length, so a mask goes through here before it is indexed.
QString cento(const QString& maschera) { return TestoFisso(maschera, 100); }

}  // namespace

bool PosizioneSelezionata(QChar c, int modo) { return c == letteraModo(modo) || c == QLatin1Char('T'); }

// A mask with any mark in it is kept as it is. A blank one starts with the empty fields selected
// and the filled ones excluded: in mode 0, field 1 filled and field 2 empty give ".S". Positions
// after ultimoCampo stay blank.
QString MascheraIniziale(const QString& maschera, int ultimoCampo, int modo, const std::function<bool(int)>& campoVuoto) {
    QString m = cento(maschera);
    if (!m.trimmed().isEmpty()) return m;
    for (int i = 1; i <= ultimoCampo; ++i) m[i - 1] = campoVuoto(i) ? letteraModo(modo) : QLatin1Char('.');
    return m;
}

// Rewrites the flag of the current mode and preserves the other one, so confirming the BOLLA does
// not lose the DISTINTA's choice. In mode 0 a "C" that is now selected becomes "T", a "T" that is
// deselected becomes "C", and an "S" that is deselected becomes ".".
QString MascheraAggiornata(const QString& maschera, int ultimoCampo, int modo, const std::function<bool(int)>& selezionato) {
    QString m = cento(maschera);
    // The mode's own flag and the other one's: "S" BOLLA, "C" DISTINTA, "T" both.
    for (int i = 1; i <= ultimoCampo; ++i) {
        const QChar c = m[i - 1];
        const bool bolla = c == QLatin1Char('S') || c == QLatin1Char('T');
        const bool distinta = c == QLatin1Char('C') || c == QLatin1Char('T');
        const bool questo = selezionato(i);
        if (!questo && !bolla && !distinta) continue;  // a blank or "." left excluded stays as it is
        // The flag of the mode in force comes from the form, the other one from the old mask.
        const bool b = modo == 0 ? questo : bolla;
        const bool d = modo == 1 ? questo : distinta;
        m[i - 1] = b && d ? QLatin1Char('T') : b ? QLatin1Char('S') : d ? QLatin1Char('C') : QLatin1Char('.');
    }
    return m;
}

// ---- The forms -----------------------------------------------------------------------

namespace {

const Font kCampo{QStringLiteral("Courier New"), 9};
const Font kRiga{QStringLiteral("Courier New"), 11};
const Font kRigaCompressa{QStringLiteral("Courier New"), 7.5};
constexpr int kLarghezzaForm = 15600;
// Width allowed for each character when disponi sizes a box from its field length; the descriptive
// lines use a larger font and so need the larger figure below.
constexpr int kTwipsCarattere = 110;
constexpr int kTwipsCarattereRiga = 135;

const QString kSelezionatoTesto = QStringLiteral("<SELEZIONATO>      Doppio click oppure F12 = ESCLUDI il campo");
const QString kEsclusoTesto = QStringLiteral("<ESCLUSO>             Doppio click oppure F12 = SELEZIONA il campo");

// Characters each field holds, by field number.
std::vector<int> lunghezzeTesta() {
    // Index 0 to 89 is the field number, and fields not set below keep length 2. These lengths
    // also cut the text, so they must follow the numbering used in mostraTesta.
    std::vector<int> l(90, 2);
    auto da = [&](int primo, int ultimo, int n) {
        for (int i = primo; i <= ultimo; ++i) l[size_t(i)] = n;
    };
    l[1] = 16; da(2, 6, 35); l[7] = 19; da(8, 12, 35); l[13] = 16; da(14, 16, 35);
    l[17] = 28; l[18] = 3; l[19] = 1; l[20] = 31; l[21] = 3; l[22] = 1; l[23] = 1; l[24] = 14; l[25] = 3;
    l[26] = 20; l[27] = 17; l[28] = 6; da(29, 32, 23); l[33] = 3; l[34] = 1; l[35] = 5; da(36, 39, 2);
    l[40] = 7; l[41] = 21; da(42, 44, 35); l[45] = 3; l[46] = 3; l[47] = 14; l[48] = 5; l[49] = 18; l[50] = 3;
    l[51] = 2; l[52] = 3; l[53] = 2; l[54] = 18; l[55] = 18; l[56] = 3; l[57] = 30; l[58] = 1; l[59] = 3;
    l[60] = 14; l[61] = 8; l[62] = 2; da(63, 65, 35); l[66] = 16; l[67] = 1; l[68] = 4; da(69, 74, 2);
    l[75] = 9; l[76] = 9; l[77] = 8; l[78] = 8; l[79] = 3;
    // Currency and amount pairs: 80/81, 82/83, 84/85 and 86/87.
    for (int i = 80; i <= 86; i += 2) {
        l[size_t(i)] = 3;
        l[size_t(i + 1)] = 13;
    }
    l[88] = 12; l[89] = 45;
    return l;
}

std::vector<int> lunghezzeCorpo() {
    // Index 0 to 94 is the field number used by mostraCorpo; fields not set below keep length 2.
    std::vector<int> l(95, 2);
    l[1] = 10; l[3] = 4; l[4] = 4; l[5] = 39;
    for (int i = 6; i <= 13; ++i) l[size_t(i)] = 43;
    l[14] = 55; l[15] = 55; l[16] = 43; l[17] = 43;
    l[18] = 3; l[19] = 2; l[20] = 11; l[21] = 5; l[22] = 2; l[23] = 2; l[24] = 1; l[25] = 11; l[26] = 5;
    l[27] = 35; l[28] = 35; l[29] = 12; l[30] = 3;
    // Seven currency and amount pairs, from 31/32 to 43/44.
    for (int i = 31; i <= 43; i += 2) {
        l[size_t(i)] = 3;
        l[size_t(i + 1)] = 13;
    }
    // The five columns of a tax row: code, taxable amount, rate with its calculation mark, amount
    // and payment. Row 1 starts at 40 + 5 = 45, and row 10 ends at 40 + 50 + 4 = 94, the last
    // field.
    const int riga[5] = {4, 13, 8, 13, 1};
    for (int r = 1; r <= 10; ++r)
        for (int k = 0; k < 5; ++k) l[size_t(40 + 5 * r + k)] = riga[k];
    return l;
}

std::vector<int> lunghezzePiede() {
    // Index 0 to 42 is the field number used by mostraPiede. Here field 0 is a real line, the
    // first of box B.
    std::vector<int> l(43, 2);
    for (int i = 0; i <= 6; ++i) l[size_t(i)] = 35;
    l[7] = 16; l[8] = 47; l[9] = 47; l[10] = 47; l[11] = 38; l[12] = 38;
    for (int i = 13; i <= 17; ++i) l[size_t(i)] = 23;
    for (int i = 18; i <= 23; ++i) l[size_t(i)] = 12;
    l[24] = 43; l[25] = 43; l[26] = 2; l[27] = 23; l[28] = 18; l[29] = 10;
    for (int i = 30; i <= 34; ++i) l[size_t(i)] = 25;
    for (int i = 35; i <= 41; ++i) l[size_t(i)] = 49;
    return l;
}

// The lines of box 31, box 44 and box B: normal font, with the compressed
// one for lines stored with a leading "~".
bool rigaDescrittiva(SelezioneCampi::Quale q, int i) {
    return (q == SelezioneCampi::Corpo && i >= 5 && i <= 17) || (q == SelezioneCampi::Piede && i <= 6);
}

// Hidden fields still have a box and a place in the mask, so the numbering of the others does not
// shift; they get no label, and the arrow keys pass over them.
bool nascosto(SelezioneCampi::Quale q, int i) {
    switch (q) {
    case SelezioneCampi::Testa: return i == 0 || (i >= 72 && i <= 74);
    case SelezioneCampi::Corpo: return false;
    case SelezioneCampi::Piede: return i == 34 || i == 42;
    }
    return false;
}

// A number as plain text in the user's notation.
QString testoNumero(double v) {
    // Up to 15 significant digits, without thousands separators or padding zeros: 1234.50 reads
    // "1234,5" where the decimal point is a comma.
    QString t = QString::number(v, 'g', 15);
    return t.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QString destra(const QString& t) { return TogliSpaziDestra(t); }

// Cuts the text to the limit of the box; a limit of 0 means there is none. The limit must
// therefore be set before the text.
void assegna(TextBox& box, const QString& testo) {
    box.setText(box.maxLength() > 0 ? testo.left(box.maxLength()) : testo);
}

}  // namespace

// creaCampi runs in the initialiser list and reads ultimo_, so ultimo_ has to be declared before
// txt_ in the class: members are initialised in declaration order, whatever the order written
// here.
SelezioneCampi::SelezioneCampi(Quale quale)
    : Form(quale == Testa ? QStringLiteral("RimTesta") : quale == Corpo ? QStringLiteral("RimCorpo") : QStringLiteral("RimPiede")),
      quale_(quale),
      ultimo_(quale == Testa ? 89 : quale == Corpo ? 94 : 42),
      txt_(creaCampi()),
      cmdOK(add<CommandButton>(QStringLiteral("cmdOK"))),
      cmdAltri0(add<CommandButton>(QStringLiteral("cmdAltri"), 0)),
      cmdAltri1(add<CommandButton>(QStringLiteral("cmdAltri"), 1)),
      cmdEND(add<CommandButton>(QStringLiteral("cmdEND"))),
      StatusBar1(add<StatusBar>(QStringLiteral("StatusBar1"))) {
    // Must be filled before disponi, which takes each box's limit and width from it.
    lunghezze_ = quale == Testa ? lunghezzeTesta() : quale == Corpo ? lunghezzeCorpo() : lunghezzePiede();
    // Exists on the header form alone; elsewhere the pointer is tested before use.
    if (quale == Testa) Riq29 = &add<TextBox>(QStringLiteral("Riq29"));
    disponi();

    cmdOK.onClick = [this] { conferma(); };
    cmdEND.onClick = [this] { unload(); };
    // The other two parts, in the same order as the button captions in disponi; the two tables
    // must change together.
    const std::array<Quale, 2> altre = quale == Testa ? std::array<Quale, 2>{Corpo, Piede}
                                       : quale == Corpo ? std::array<Quale, 2>{Testa, Piede}
                                                        : std::array<Quale, 2>{Testa, Corpo};
    // The other form opens only after this one has been stored and unloaded. The order matters
    // when leaving the header, whose unload also closes the articles and the footer: a form shown
    // earlier would be closed again at once. The target is captured by value because the array is
    // local to the constructor.
    cmdAltri0.onClick = [this, q = altre[0]] {
        if (conferma()) MostraSelezioneCampi(q);
    };
    cmdAltri1.onClick = [this, q = altre[1]] {
        if (conferma()) MostraSelezioneCampi(q);
    };
}

// Creates the boxes in field order, so that the place in the vector, the control index and the
// field number are the same.
std::vector<TextBox*> SelezioneCampi::creaCampi() {
    std::vector<TextBox*> campi;
    for (int i = 0; i <= ultimo_; ++i) {
        TextBox& t = add<TextBox>(QStringLiteral("txt"), i);
        campi.push_back(&t);
        t.onGotFocus = [this, i] {
            corrente_ = i;
            // Field 0 has no position in the mask, so it gets neither the status text nor a
            // selection colour.
            if (i == 0) return;
            mostraStato(selezionato(i));
            coloraCampo(i, true);
        };
        t.onLostFocus = [this, i] {
            if (i > 0) coloraCampo(i, false);
        };
        t.onDblClick = [this, i] {
            corrente_ = i;
            InvertiSelezione();
        };
    }
    return campi;
}

// Places the boxes from left to right, each with its number in front, and starts a new line when
// the next one would not fit. The buttons and the status bar follow below, so the form's height
// results from the number of lines used.
void SelezioneCampi::disponi() {
    setBorderStyle(vbFixedDialog);
    setControlBox(false);
    setKeyPreview(true);
    const int limite = kLarghezzaForm - 240;
    int x = 120, y = 120;
    for (int i = 0; i <= ultimo_; ++i) {
        TextBox& t = campo(i);
        const bool riga = rigaDescrittiva(quale_, i);
        t.setFont(riga ? kRiga : kCampo);
        t.setMaxLength(lunghezze_[size_t(i)]);
        // The boxes only display the model; what the operator changes here is the selection, not
        // the content.
        t.setLocked(true);
        if (nascosto(quale_, i)) {
            t.setVisible(false);
            continue;
        }
        const int larghezza = lunghezze_[size_t(i)] * (riga ? kTwipsCarattereRiga : kTwipsCarattere) + 120;
        const int etichetta = 420;
        // The limit is 15600 - 240 = 15360. A descriptive box of 55 characters is 55 * 135 + 120 =
        // 7545 wide; placed at x = 120 it leaves x at 8145, and a second one would end at 8145 +
        // 420 + 7545 = 16110, so it wraps. The test on x keeps an oversized box from leaving an
        // empty line behind.
        if (x + etichetta + larghezza > limite && x > 120) {
            x = 120;
            y += riga ? 420 : 360;
        }
        add<Label>(QStringLiteral("Numero"), i).setCaption(QString::number(i)).setAlignment(vbRightJustify).move(x, y + 40, etichetta - 60, 280);
        t.move(x + etichetta, y, larghezza, riga ? 375 : 315);
        x += etichetta + larghezza + 60;
    }
    // Field 2 receives no text in mostraCorpo; being disabled, it is skipped by the arrow keys.
    if (quale_ == Corpo) campo(2).setEnabled(false);
    y += 480;
    if (Riq29) {
        Riq29->setEnabled(false).setFont(Font{QStringLiteral("Courier New"), 9, true});
        Riq29->move(120, y, 20 * kTwipsCarattere + 120, 315);
        y += 420;
    }
    // Indexed by quale_, so the rows must follow the values of the enumeration: header, articles,
    // footer.
    const QString altri[3][2] = {{QStringLiteral("&ARTICOLI"), QStringLiteral("&PIEDE")},
                                 {QStringLiteral("&TESTATA"), QStringLiteral("&PIEDE")},
                                 {QStringLiteral("&TESTATA"), QStringLiteral("&ARTICOLI")}};
    cmdOK.setCaption(QStringLiteral("&CONFERMA")).move(120, y, 1800, 450);
    cmdAltri0.setCaption(altri[quale_][0]).move(2120, y, 1800, 450);
    cmdAltri1.setCaption(altri[quale_][1]).move(4120, y, 1800, 450);
    cmdEND.setCaption(QStringLiteral("&USCITA")).move(6120, y, 1800, 450);
    y += 600;
    StatusBar1.addPanel(QString(), 9000);
    StatusBar1.move(0, y, kLarghezzaForm, 330);
    resize(kLarghezzaForm, y + 330 + 465 + 60);
}

// The colour is the form's only record of the choice, with one shade for a box that has the focus
// and one for a box that has not. Any other colour given to a box makes it count as excluded.
bool SelezioneCampi::selezionato(int i) const {
    const int colore = campo(i).backColor();
    return colore == kSelezionato || colore == kSelezionatoFuoco;
}

QString SelezioneCampi::maschera() const {
    switch (quale_) {
    case Testa: return stato::modello.CampiTesta;
    case Corpo: return stato::modello.CampiCorpo;
    case Piede: return stato::modello.CampiPiede;
    }
    return QString();
}

// Const because it changes the shared model state and not the form.
void SelezioneCampi::impostaMaschera(const QString& testo) const {
    switch (quale_) {
    case Testa: stato::modello.CampiTesta = testo; break;
    case Corpo: stato::modello.CampiCorpo = testo; break;
    case Piede: stato::modello.CampiPiede = testo; break;
    }
}

void SelezioneCampi::onLoad() {
    // Fixed for as long as the form stays loaded; a change of ModoRiquadri takes effect at the
    // next load.
    modo_ = stato::modello.ModoRiquadri == 1 ? 1 : 0;
    corrente_ = 0;
    move(0, screenHeight() - height());
    const QString titoli[3] = {QStringLiteral("     TESTATA - IMPOSTAZIONE DEI CAMPI UTILI PER IL MODELLO  '"),
                               QStringLiteral("     ARTICOLI - IMPOSTAZIONE DEI CAMPI UTILI PER IL MODELLO  '"),
                               QStringLiteral("     PIEDE - IMPOSTAZIONE DEI CAMPI UTILI PER IL MODELLO  '")};
    setCaption(titoli[quale_] + stato::modello.TipoDichiarazione.DicCodice.trimmed() + QLatin1Char('\''));
    StatusBar1.setPanelText(1, QString());

    // A model table that could not be opened (after its Retry/Cancel box):
    // the form does not open, so nothing it has not shown can be confirmed.
    if (!leggiModello()) {
        unload();
        return;
    }
    // The boxes must be filled first, because a first mask is derived from which of them are
    // empty.
    MostraModello();
    // On the header and the articles a lone "0" counts as an empty field; on the footer it counts
    // as content.
    const bool zeroVuoto = quale_ != Piede;
    // The result goes into the shared state at once, before the operator confirms; a mask that
    // already had marks comes back unchanged apart from its fixed length.
    impostaMaschera(MascheraIniziale(maschera(), ultimo_, modo_, [this, zeroVuoto](int i) {
        const QString t = campo(i).text().trimmed();
        return t.isEmpty() || (zeroVuoto && t == QLatin1String("0"));
    }));
    const QString m = cento(maschera());
    for (int i = 1; i <= ultimo_; ++i) campo(i).setBackColor(PosizioneSelezionata(m[i - 1], modo_) ? kSelezionato : kEscluso);
}

// Closing the header takes the footer and the articles with it. Their own unload stops at the
// first test, so there is no recursion.
void SelezioneCampi::onUnload(bool&) {
    if (quale_ != Testa) return;
    for (Quale q : {Piede, Corpo})
        if (SelezioneCampi* f = SelezioneCampiAperta(q)) f->unload();
}

// False means that a table the part needs could not be opened. A missing row, or a seek that
// failed after its box, still returns true with trovato_ false, and the form opens without that
// row's data.
bool SelezioneCampi::leggiModello() {
    trovato_ = piedeTrovato_ = false;
    // Treats a refused seek, once reported, like a row that is not there.
    auto cerca = [](vk::db::Recordset& rs, const QVariantList& chiave) {
        try {
            rs.seek(QStringLiteral("="), chiave);
            return !rs.noMatch();
        } catch (const vk::db::DbError& e) {
            vk::MsgBox(e.description(), vk::vbOKOnly | vk::vbExclamation);
            return false;
        }
    };
    switch (quale_) {
    case Testa:
        ApriModelloBase();
        if (!stato::archivi.RsModelloBaseAperto) return false;
        trovato_ = cerca(*stato::archivi.RsModelloBase, {stato::modello.RifModello});
        if (trovato_) TestataDaTabella();
        ChiudiModelloBase();
        // Boxes 48 and 49 sit on the header but live in the footer row.
        if (trovato_) {
            // A footer table that does not open leaves fields 66 and 68 blank but does not stop
            // the header form.
            ApriModelloPiede();
            if (stato::archivi.RsPiedeAperto) {
                piedeTrovato_ = cerca(*stato::archivi.RsPiede, {stato::modello.RifModello});
                if (piedeTrovato_) PiedeDaTabella();
                ChiudiModelloPiede();
            }
        }
        return true;
    case Corpo:
        ApriModelloArticoli();
        if (!stato::archivi.RsArticoliAperto) return false;
        ApriModelloTributi();
        if (!stato::archivi.RsTributiAperto) {
            // The article table is already open at this point and would stay open if the function
            // just returned.
            ChiudiModelloArticoli();
            return false;
        }
        // The second part of the key is the article number: the form works on article 1 of the
        // model.
        trovato_ = cerca(*stato::archivi.RsArticoli, {stato::modello.RifModello, 1});
        if (trovato_) {
            ArticoloDaTabella();
        } else {
            // The record is shared, so without clearing it the values of an article read earlier
            // would be shown as this model's.
            AzzeraArticolo();
            stato::modello.RecArticolo.RigheValore = {};
        }
        if (cerca(*stato::archivi.RsTributi, {stato::modello.RifModello, 1})) TributiDaTabella();
        else AzzeraTributi();
        ChiudiModelloArticoli();
        ChiudiModelloTributi();
        return true;
    case Piede:
        ApriModelloPiede();
        if (!stato::archivi.RsPiedeAperto) return false;
        trovato_ = cerca(*stato::archivi.RsPiede, {stato::modello.RifModello});
        if (trovato_) PiedeDaTabella();
        ChiudiModelloPiede();
        return true;
    }
    return false;
}

void SelezioneCampi::MostraModello() {
    // Cleared first because the form is reused and the header and footer write little or nothing
    // when their row is missing; text of the previous model would otherwise remain and influence
    // the first mask.
    for (TextBox* t : txt_) t->setText(QString());
    if (Riq29) Riq29->setText(QString());
    switch (quale_) {
    case Testa: mostraTesta(); break;
    case Corpo: mostraCorpo(); break;
    case Piede: mostraPiede(); break;
    }
}

void SelezioneCampi::mostraTesta() {
    // The shared header record was not refilled in this case, so it must not be shown.
    if (!trovato_) return;
    const TipoRecTestata& t = stato::modello.RecTestata;
    // One entry per field number, so the mapping can be read line by line and the trimming and
    // cutting happen once, in the loop at the end.
    QStringList v;
    for (int i = 0; i <= ultimo_; ++i) v << QString();
    v[1] = t.Bol02SpeditorePiva;
    for (int i = 0; i < 5; ++i) v[2 + i] = t.Bol02Speditore[size_t(i)];
    v[7] = t.Bol08DestinatarioPiva;
    for (int i = 0; i < 5; ++i) v[8 + i] = t.Bol08Destinatario[size_t(i)];
    v[13] = t.Bol14DichiarantePiva;
    v[14] = t.Bol14Dichiarante1;
    v[15] = t.Bol14Dichiarante[0];
    v[16] = t.Bol14Dichiarante[1];
    v[17] = t.Bol18MezzoPartenza;
    v[18] = t.Bol18Nazione;
    v[19] = t.Bol19Ctr;
    v[20] = t.Bol21MezzoFrontiera;
    v[21] = t.Bol21Nazione;
    v[22] = t.Bol25TrasportoFrontiera;
    v[23] = t.Bol26TrasportoInterno;
    v[24] = t.Bol27LuogoCarico;
    v[26] = t.BolRiq29C;
    v[27] = t.Bol30Localizzazione;
    v[28] = t.BolSezioneDoganale;
    for (int i = 0; i < 4; ++i) v[29 + i] = t.BolADescrizione[size_t(i)];
    v[33] = t.Bol01Formulario;
    v[34] = t.Bol01Dichiarazione;
    v[35] = t.Bol01Transito;
    v[36] = t.Bol03Casella1;
    v[37] = t.Bol03Casella2;
    v[38] = t.Bol04Distinta;
    v[39] = t.Bol05Articoli;
    v[40] = t.Bol06TotaleColli;
    v[41] = t.TestoRiquadro7;
    for (int i = 0; i < 3; ++i) v[42 + i] = t.Bol09Descrizione[size_t(i)];
    v[45] = t.Bol10PPrimaDestinazione;
    v[46] = t.Bol11PTransazione;
    v[47] = t.Bol12ElementiValore;
    v[48] = t.Bol13PAC;
    v[49] = t.Bol15PSpedizione;
    v[50] = t.Bol15CasellaA;
    v[51] = t.Bol15CasellaB;
    v[52] = t.Bol17CasellaA;
    v[53] = t.Bol17CasellaB;
    v[54] = t.Bol16POrigine;
    v[55] = t.Bol17PDestinazione;
    v[56] = t.Bol20ResaCoDice;
    v[57] = t.Bol20ResaLuogo;
    v[58] = t.Bol20ResaStato;
    v[59] = t.Bol22MonetaFatturato;
    v[60] = t.Bol22ImportoFatturato;
    v[61] = t.Bol23Cambio;
    v[62] = t.Bol24Transazione;
    for (int i = 0; i < 3; ++i) v[63 + i] = t.Bol28Descrizione[size_t(i)];
    if (piedeTrovato_) {
        v[66] = stato::modello.RecPiede.Bol48DilazioniPagamento;
        v[68] = stato::modello.RecPiede.Bol49Magazzino;
    }
    v[67] = t.BolDFS;
    // Zero totals are shown as blank, like the zero freight amounts below, so they count as empty
    // when the first mask is made.
    v[75] = t.BolTotaleLordo == 0 ? QString() : testoNumero(t.BolTotaleLordo);
    v[76] = t.BolTotaleNetto == 0 ? QString() : testoNumero(t.BolTotaleNetto);
    v[77] = t.BolTNAptPt;
    v[78] = t.BolTNAptDs;
    v[79] = t.BolTNTotPrc > 0 ? testoNumero(t.BolTNTotPrc) : QString();
    for (int i = 0; i < 4; ++i) {
        v[80 + 2 * i] = t.MoneteNolo[size_t(i)];
        v[81 + 2 * i] = t.ImportiNolo[size_t(i)] == 0 ? QString() : FormattaDueDecimali(t.ImportiNolo[size_t(i)]);
    }
    v[88] = t.BolEsentN;
    v[89] = t.BolNostre;
    for (int i = 1; i <= ultimo_; ++i) assegna(campo(i), destra(v[i]));
    if (Riq29) Riq29->setText(destra(t.Bol29UfficioUscita));
}

// A leading "~" is a storage mark and is not shown: it selects the narrower font and the higher
// limit. Field 5, for example, takes 65 characters compressed and 39 normal. The limit is set
// before the text because assegna cuts to it, and both branches set font and limit because the
// same box may show the other kind at the next load.
void SelezioneCampi::mostraRigaCompressa(int i, const QString& riga, int normale, int compressa) {
    TextBox& t = campo(i);
    if (riga.startsWith(QLatin1Char('~'))) {
        t.setFont(kRigaCompressa);
        t.setMaxLength(compressa);
        assegna(t, destra(riga.mid(1)));
    } else {
        t.setFont(kRiga);
        t.setMaxLength(normale);
        assegna(t, destra(riga));
    }
}

void SelezioneCampi::mostraCorpo() {
    TipoRecArticolo& a = stato::modello.RecArticolo;
    // The article editor's defaults, applied to the article in memory.
    if (stato::modello.DefaultArticolo.Bol34POrigineA.vuoto()) stato::modello.DefaultArticolo.Bol34POrigineA = stato::modello.OrigineComune;
    if (a.Bol37Regime.vuoto()) a.Bol37Regime = stato::modello.DefaultArticolo.Bol37Regime;
    if (a.Bol37RegimeSpeciale.vuoto()) a.Bol37RegimeSpeciale = stato::modello.DefaultArticolo.Bol37RegimeSpeciale;
    if (a.Bol34POrigineA.vuoto()) a.Bol34POrigineA = stato::modello.OrigineComune;
    // Must follow the line that settles origin A: origin B is taken from the header only when A is
    // still empty or is the national code.
    if (a.Bol34POrigineB.vuoto() && (a.Bol34POrigineA.vuoto() || a.Bol34POrigineA.trimmed() == stato::impostazioni.NazioneNazionale))
        a.Bol34POrigineB = stato::modello.RecTestata.Bol15CasellaB.trimmed();
    if (a.Bol40PrecAllibramento.vuoto()) a.Bol40PrecAllibramento = stato::modello.DefaultArticolo.Bol40PrecAllibramento;
    if (a.Bol40RegPrecedente.vuoto()) a.Bol40RegPrecedente = stato::modello.DefaultArticolo.Bol40RegPrecedente;

    // Matches the article number 1 used as key in leggiModello.
    campo(0).setText(QStringLiteral("1"));
    assegna(campo(1), destra(a.Bol33Taric8));
    assegna(campo(3), destra(a.Bol33Addizionale1));
    assegna(campo(4), destra(a.Bol33Addizionale2));
    mostraRigaCompressa(5, a.Bol31Descrizione1, 39, 65);
    for (int i = 0; i < 7; ++i) mostraRigaCompressa(6 + i, a.Bol31Descrizione[size_t(i)], 43, 72);
    const QString righe44[5] = {a.Bol44Descrizione1, a.Bol44Descrizione2, a.Bol44Descrizione3, a.Bol44Descrizione4,
                                a.Bol44Descrizione5};
    for (int i = 0; i < 5; ++i) {
        const bool larga = i == 1 || i == 2;
        mostraRigaCompressa(13 + i, righe44[i], larga ? 55 : 43, larga ? 92 : 72);
    }
    // The co-holders' identifiers go into box 44 as "CF=".
    QString cf;
    if (!stato::modello.RecTestata.BolCFPI1.trimmed().isEmpty()) {
        // Identifiers "A" and "B" give "CF=A-B". The second is used only when the first is
        // present.
        cf = QStringLiteral("CF=") + stato::modello.RecTestata.BolCFPI1.trimmed();
        if (!stato::modello.RecTestata.BolCFPI2.trimmed().isEmpty()) cf += QLatin1Char('-') + stato::modello.RecTestata.BolCFPI2.trimmed();
    }
    if (cf.isEmpty()) {
        // With no identifier to show, a line that contains "CF=" is blanked whole, on the screen
        // and not in the article record.
        for (int i = 13; i <= 17; ++i)
            if (campo(i).text().contains(QStringLiteral("CF="), Qt::CaseInsensitive)) campo(i).setText(QString());
    } else {
        // The text goes into the first of fields 13 to 16 that is blank or already starts with
        // "CF=". If none qualifies it goes into field 17, replacing what is shown there.
        int dove = 17;
        for (int i = 13; i <= 16; ++i) {
            const QString t = campo(i).text();
            if (t.trimmed().isEmpty() || t.startsWith(QStringLiteral("CF="), Qt::CaseInsensitive)) {
                dove = i;
                break;
            }
        }
        assegna(campo(dove), cf);
    }

    assegna(campo(18), destra(a.Bol34POrigineA));
    assegna(campo(19), destra(a.Bol34POrigineB));
    assegna(campo(20), destra(a.Bol35Lordo));
    assegna(campo(21), destra(a.Bol36));
    // The regime is split over two boxes: "4000" would show "40" and "00".
    assegna(campo(22), destra(a.Bol37Regime.testo().left(2)));
    assegna(campo(23), destra(a.Bol37Regime.testo().right(2)));
    assegna(campo(24), destra(a.Bol37RegimeSpeciale));
    assegna(campo(25), destra(a.Bol38Netto));
    assegna(campo(26), destra(a.Bol39Contingenti));
    assegna(campo(27), destra(stato::modello.PrecedenteAllibramento));
    assegna(campo(28), destra(stato::modello.RegimePrecedente));
    assegna(campo(29), destra(a.Bol41SecondaUnita));
    assegna(campo(30), destra(a.BolCoDiceMS));
    for (int g = 0; g < 7; ++g) {
        RigaValore& riga = a.RigheValore[size_t(g)];
        const QString moneta = riga.Moneta.trimmed();
        assegna(campo(31 + 2 * g), moneta);
        assegna(campo(32 + 2 * g), moneta.isEmpty() ? QString() : FormattaDueDecimali(riga.Importo));
        // The first four value rows without a currency take the model's own currency, in the
        // shared record as well as on the screen, while the amount stays blank. When that currency
        // is not blank, the field counts as filled for the first mask.
        if (g < 4 && moneta.isEmpty()) {
            riga.Moneta = stato::modello.MoneteArticolo[size_t(g)];
            assegna(campo(31 + 2 * g), stato::modello.MoneteArticolo[size_t(g)].trimmed());
        }
    }
    const TipoRecTributi& tr = stato::modello.RecTributi;
    for (int r = 0; r < kRigheTributi; ++r) {
        // Row 0 starts at field 45 and row 9 at field 90, whose last column is 94; kRigheTributi
        // cannot exceed 10 without running past the boxes.
        const int primo = 45 + 5 * r;
        const QString codice = tr.Bol47Tributo[size_t(r)].trimmed();
        assegna(campo(primo), codice);
        // A row without a tax code stays blank, so its zero amounts do not appear as content.
        if (codice.isEmpty()) continue;
        assegna(campo(primo + 1), FormattaDueDecimali(tr.Bol47Imponibile[size_t(r)]));
        // Rate and calculation mark share one box: 22 with the mark "X" reads "22X".
        assegna(campo(primo + 2), destra(testoNumero(tr.Bol47Aliquota[size_t(r)]) + tr.Bol47Calcolo[size_t(r)].testo()));
        assegna(campo(primo + 3), FormattaDueDecimali(tr.Bol47Importo[size_t(r)]));
        assegna(campo(primo + 4), tr.Bol47Pagamento[size_t(r)].trimmed());
    }
}

void SelezioneCampi::mostraPiede() {
    const TipoRecPiede& p = stato::modello.RecPiede;
    if (trovato_) {
        for (int i = 0; i < 7; ++i) mostraRigaCompressa(i, p.BolBDescrizione[size_t(i)], 35, 59);
        QStringList v;
        for (int i = 0; i <= ultimo_; ++i) v << QString();
        v[7] = p.Bol50ObbligatoPiva;
        for (int i = 0; i < 3; ++i) v[8 + i] = p.Bol50Descrizione[size_t(i)];
        v[11] = p.Bol50Rappresentante;
        v[12] = p.Bol50Luogo;
        for (int i = 0; i < 5; ++i) v[13 + i] = p.BolCDescrizione[size_t(i)];
        for (int i = 0; i < 6; ++i) v[18 + i] = p.Bol51Ufficio[size_t(i)];
        v[24] = p.Bol52Garanzia;
        v[25] = p.Bol52Garanzia2;
        v[26] = p.Bol52GaranziaCoDice;
        v[27] = p.Bol53UfficioDestinazione;
        v[28] = p.Bol54Luogo;
        for (int i = 0; i < 5; ++i) v[30 + i] = p.Bol54Firma[size_t(i)];
        for (int i = 0; i < 7; ++i) v[35 + i] = p.BolJriga[size_t(i)];
        // Fields 0 to 6 were written above with their own font and limit; field 29 is the date set
        // below, which does not come from the footer row.
        for (int i = 7; i <= ultimo_; ++i)
            if (i != 29) assegna(campo(i), destra(v[i]));
    }
    // The declaration date in use is shown whether or not the footer exists.
    if (stato::modello.DataDichiarazioneScelta != 0)
        assegna(campo(29), DataDaSeriale(stato::modello.DataDichiarazioneScelta).toString(QStringLiteral("dd/MM/yyyy")));
}

void SelezioneCampi::onKeyDown(int& keyCode, int shift) {
    // The keys common to the forms are handled first, and the switch sees the code that is left.
    // Setting it to 0 below marks the key as used.
    keyCode = TastiForm(keyCode, shift, *this);
    switch (keyCode) {
    case vbKeyF12:
        keyCode = 0;
        InvertiSelezione();
        break;
    case vbKeyReturn:
    case vbKeyDown:
        keyCode = 0;
        CampoSuccessivo();
        if (corrente_ > 0) campo(corrente_).setFocus();
        break;
    case vbKeyUp:
        keyCode = 0;
        CampoPrecedente();
        if (corrente_ > 0) campo(corrente_).setFocus();
        break;
    default: break;
    }
}

void SelezioneCampi::onKeyPress(int& keyAscii) {
    // Return has already moved the focus in onKeyDown; its character is dropped here.
    if (keyAscii == 13) keyAscii = 0;
}

void SelezioneCampi::CampoPrecedente() {
    // Steps back with wrap-around to the last field. The count of turns covers all the boxes, so
    // the loop ends even if none is both visible and enabled.
    for (int giro = 0; giro <= ultimo_ + 1; ++giro) {
        corrente_ = corrente_ <= 0 ? ultimo_ : corrente_ - 1;
        if (campo(corrente_).visible() && campo(corrente_).enabled()) return;
    }
}

void SelezioneCampi::CampoSuccessivo() {
    // On the header, for example, the step from 71 goes to 75 because 72 to 74 are hidden, and
    // from 89 it goes past the hidden 0 to 1.
    for (int giro = 0; giro <= ultimo_ + 1; ++giro) {
        corrente_ = corrente_ >= ultimo_ ? 0 : corrente_ + 1;
        if (campo(corrente_).visible() && campo(corrente_).enabled()) return;
    }
}

// Sets the plain shade even on the box that has the focus; selezionato accepts either shade, and
// the next change of focus sets the right one again.
void SelezioneCampi::InvertiSelezione() {
    if (corrente_ <= 0) return;
    const bool ora = !selezionato(corrente_);
    campo(corrente_).setBackColor(ora ? kSelezionato : kEscluso);
    mostraStato(ora);
}

// Changes the shade for the focus without changing the choice, which is read before the colour is
// replaced.
void SelezioneCampi::coloraCampo(int i, bool fuoco) {
    const bool sel = selezionato(i);
    campo(i).setBackColor(fuoco ? (sel ? kSelezionatoFuoco : kEsclusoFuoco) : (sel ? kSelezionato : kEscluso));
}

void SelezioneCampi::mostraStato(bool sel) { StatusBar1.setPanelText(1, sel ? kSelezionatoTesto : kEsclusoTesto); }

// The mask is written to the shared state before the store, which receives no argument. The result
// tells the buttons for the other parts whether they may go on.
bool SelezioneCampi::conferma() {
    impostaMaschera(MascheraAggiornata(maschera(), ultimo_, modo_, [this](int i) { return selezionato(i); }));
    // A store the database refuses has been shown; the form stays open with
    // the operator's choice.
    if (AggiornaCompilazioni() != 0) return false;
    unload();
    return true;
}

// ---- The three instances ---------------------------------------------------------------

namespace {

// One slot per part, indexed by the enumeration and empty until that part is first shown. The
// forms then live until the program ends, being unloaded and loaded again rather than rebuilt.
std::unique_ptr<SelezioneCampi>& istanza(SelezioneCampi::Quale q) {
    static std::unique_ptr<SelezioneCampi> forms[3];
    return forms[q];
}

}  // namespace

void MostraSelezioneCampi(SelezioneCampi::Quale quale) {
    auto& f = istanza(quale);
    if (!f) f = std::make_unique<SelezioneCampi>(quale);
    // Shown again, the form is read again for the entry and mode now in force.
    if (f->isLoaded()) f->unload();
    f->show();
}

void ChiudiSelezioneCampi() {
    for (auto q : {SelezioneCampi::Testa, SelezioneCampi::Corpo, SelezioneCampi::Piede})
        if (SelezioneCampi* f = SelezioneCampiAperta(q)) f->unload();
}

// Null both for a part that was never shown and for one that exists but is unloaded, so callers
// need a single test.
SelezioneCampi* SelezioneCampiAperta(SelezioneCampi::Quale quale) {
    auto& f = istanza(quale);
    return f && f->isLoaded() ? f.get() : nullptr;
}
