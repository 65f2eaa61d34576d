/*
 * Lets the operator say which document of each pair in the current RecTaric goes with the
 * declaration. Documents already present are handed in through plDocDes and must be there before
 * onLoad, which fills the captions and preselects the option that matches them. Both buttons end
 * in chiudi, which leaves the outcome in stato::ricerca.DocumentiScelti and unloads the form.
 * Options 0 and 3 stand for neither document, 1 and 2 for the first pair, 4 and 5 for the second;
 * the same numbering links the option buttons, the code labels and the result.
 */
#include "forms/dialogs/ckncdoc.h"

#include "common/fixed_width.h"
#include "data/ricerca_tabelle.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "platform/db/db_error.h"
#include "forms/dialogs/errori_dati.h"

using namespace vk::ui;

namespace {

// The caption of a document's option: its description in CERTIFICATI.
QString descrizioneDocumento(const QString& codice) {
    std::optional<EsitoTabella> documento;
    try {
        documento = CercaConRiprova(QStringLiteral("CERTIFICATI"), codice.trimmed());
    } catch (const vk::db::DbError&) {
        return QStringLiteral("???");
    }
    const QString descrizione = documento ? documento->descrizione.trimmed() : QString();
    return !documento || documento->codice.isEmpty() || descrizione.isEmpty() ? QStringLiteral("???") : descrizione;
}

bool coppiaCompleta(const QString& a, const QString& b) { return !a.trimmed().isEmpty() && !b.trimmed().isEmpty(); }

}  // namespace

CkNCdoc::CkNCdoc() : Form(QStringLiteral("CkNCdoc")) {
    setCaption(QStringLiteral("DOCUMENTI/CERTIFICATI SULLA BOLLA"));
    setBorderStyle(vbFixedSingle);
    resize(7455, 3885);
    Label1.move(120, 120, 7155, 255);
    Frame1Prima.move(120, 480, 7155, 1335);
    Frame1Seconda.move(120, 1815, 7155, 1335);
    for (int i = 0; i < 6; ++i) {
        Frame& riquadro = i < 3 ? Frame1Prima : Frame1Seconda;
        opzioni_[size_t(i)] = &add<OptionButton>(QStringLiteral("Option1"), i, &riquadro);
        // i / 3 picks the frame and i % 3 the row: option 4 is in the second frame at top 240 +
        // 330 = 570.
        opzioni_[size_t(i)]->move(120, 240 + (i % 3) * 330, 5295, 285);
        if (i % 3 == 0) {
            opzioni_[size_t(i)]->setCaption(QStringLiteral("Nessuno dei due"));
        } else {
            codici_[size_t(i)] = &add<Label>(QStringLiteral("lbCod"), i, &riquadro);
            codici_[size_t(i)]->move(5535, 240 + (i % 3) * 330, 1455, 285);
        }
    }
    Command1Conferma.setCaption(QStringLiteral("&CONFERMA"));
    Command1Conferma.move(2280, 3105, 1275, 375);
    Command1Uscita.setCaption(QStringLiteral("&USCITA"));
    Command1Uscita.move(3795, 3105, 1275, 375);
    setTabOrder({opzioni_[0], opzioni_[1], opzioni_[2], opzioni_[3], opzioni_[4], opzioni_[5], &Command1Conferma,
                 &Command1Uscita});
    Command1Conferma.onClick = [this] { chiudi(true); };
    Command1Uscita.onClick = [this] { chiudi(false); };
}

void CkNCdoc::plDocDes(const QString& Ldoc) {
    // docInd_ selects the slot to fill; an index outside the array is ignored.
    if (docInd_ < 0 || docInd_ >= int16_t(documenti_.size())) return;
    documenti_[size_t(docInd_)] = Ldoc;
}

void CkNCdoc::onLoad() {
    move(mskLeft_, mskTop_);
    // These defaults must come before the proponi calls, which move the choice away from "Nessuno
    // dei due" when a document matches.
    Frame1Seconda.setVisible(false);
    Option1(0).setValue(true);
    Option1(3).setValue(true);

    const TipoRecTaric& t = stato::esiti.RecTaric;
    Label1.setCaption(t.CODICE.testo() + QStringLiteral(" = ") + t.Descrizione.trimmed() + QLatin1Char(' ') +
                      t.DESCRIZIONE2.trimmed() + QLatin1Char(' ') + t.DESCRIZIONE3.trimmed());

    // A pair is offered only when both of its codes are filled; a lone code is not shown here and
    // is settled in chiudi.
    const bool prima = coppiaCompleta(t.DOCUM1S, t.DOCUM1N);
    const bool seconda = coppiaCompleta(t.DOCUM2S, t.DOCUM2N);
    if (prima) {
        lbCod(1).setCaption(t.DOCUM1S);
        lbCod(2).setCaption(t.DOCUM1N);
        Option1(1).setCaption(descrizioneDocumento(t.DOCUM1S));
        Option1(2).setCaption(descrizioneDocumento(t.DOCUM1N));
        proponi(t.DOCUM1S, t.DOCUM1N, 1, 2);
    }
    if (seconda) {
        lbCod(4).setCaption(t.DOCUM2S);
        lbCod(5).setCaption(t.DOCUM2N);
        Option1(4).setCaption(descrizioneDocumento(t.DOCUM2S));
        Option1(5).setCaption(descrizioneDocumento(t.DOCUM2N));
        proponi(t.DOCUM2S, t.DOCUM2N, 4, 5);
    }
    // Without a first pair its frame has nothing to offer: shown, but not to be chosen in.
    Frame1Prima.setEnabled(prima);

    const int altezzaTasti = Command1Conferma.height();
    // With one frame the height is 1335 + 480 + 375 + 420 = 2610; with both it is 1335 + 480 +
    // 1335 + 375 + 360 = 3885, the height set in the constructor.
    if (!seconda) {
        resize(width(), Frame1Prima.height() + Frame1Prima.top() + altezzaTasti + 420);
    } else {
        Frame1Seconda.setVisible(true);
        resize(width(), Frame1Prima.height() + Frame1Prima.top() + Frame1Seconda.height() + altezzaTasti + 360);
    }
    // Read after the resize, because the buttons are placed 20 above the bottom of the new inner
    // height.
    const int alto = scaleHeight() - altezzaTasti - 20;
    Command1Conferma.move(Command1Conferma.left(), alto);
    Command1Uscita.move(Command1Uscita.left(), alto);
}

// The lowest slot holding either code decides, not the order of the pair: with secondo in slot 2
// and primo in slot 5, secondo is chosen. Slot 0 is not looked at. Both codes must be non-blank,
// as onLoad ensures, or an empty slot would match. Without a match the option stays as it was.
void CkNCdoc::proponi(const QString& primo, const QString& secondo, int opzionePrimo, int opzioneSecondo) {
    const QString a = primo.trimmed(), b = secondo.trimmed();
    for (int slot = 1; slot <= 15; ++slot) {
        const QString documento = documenti_[size_t(slot)].trimmed();
        if (documento == a) {
            Option1(opzionePrimo).setValue(true);
            return;
        }
        if (documento == b) {
            Option1(opzioneSecondo).setValue(true);
            return;
        }
    }
}

void CkNCdoc::chiudi(bool conferma) {
    // Cleared first, so leaving with USCITA hands back empty entries instead of an earlier choice.
    stato::ricerca.DocumentiScelti.fill(QString());
    const TipoRecTaric& t = stato::esiti.RecTaric;
    const std::array<QString, 4> codici{t.DOCUM1S, t.DOCUM1N, t.DOCUM2S, t.DOCUM2N};
    constexpr std::array<int, 4> opzione{1, 2, 4, 5};
    // A code without its alternative is always the one presented.
    for (int coppia = 0; coppia < 2; ++coppia) {
        const bool a = !codici[size_t(2 * coppia)].trimmed().isEmpty();
        const bool b = !codici[size_t(2 * coppia + 1)].trimmed().isEmpty();
        // Only the second code of the second pair filled gives index 2 * 1 + 1 = 3, hence option
        // 5.
        if (a != b) Option1(opzione[size_t(a ? 2 * coppia : 2 * coppia + 1)]).setValue(true);
    }
    if (conferma) {
        for (size_t i = 0; i < codici.size(); ++i) {
            if (codici[i].trimmed().isEmpty()) continue;
            // Entry i belongs to codici[i], and a blank code leaves its entry empty. With the
            // first document of a pair chosen, its entry ends in S and the other in N; with
            // "Nessuno dei due" both end in N.
            stato::ricerca.DocumentiScelti[i] = TestoFisso(codici[i], 5) + (Option1(opzione[i]).value() ? QStringLiteral("S") : QStringLiteral("N"));
        }
    }
    unload();
}
