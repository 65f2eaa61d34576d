#include "editor/articles/gesfatt.h"

#include "forms/dialogs/colori.h"
#include "common/number_text.h"
#include "common/date_serial.h"
#include "common/decimal_rounding.h"
#include "forms/dialogs/gestab.h"
#include "forms/dialogs/key_handling.h"
#include "forms/engine/form_engine.h"
#include "editor/articles/campi_popup.h"
#include "common/field_table.h"
#include "common/fixed_width.h"
#include "common/null_values.h"
#include "common/number_format.h"
#include "common/stato.h"
#include "data/cambi_doganali.h"
#include "data/ricerca_taric.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "forms/dialogs/errori_dati.h"
#include "platform/core/message_box.h"
#include "platform/ui/screen.h"

using namespace vk::ui;
using vk::fields::Field;
using vk::fields::FieldTable;
using vk::fields::KeyClass;

namespace {

constexpr int kSfondo = colori::kVerdePallido;
using colori::kSfondoCampi;
using colori::kTestoCampi;
using colori::kRosso;

bool euro(const QString& moneta) { return TogliSpaziDestra(moneta) == stato::impostazioni.NazioneComunitaria; }
QString testoCambio(double v) { return TestoFisso(FormattaNumero(v, QStringLiteral("#0.000000")), 8); }
QString dataTra(double giorno) {
    return QLatin1Char('(') + DataDaSeriale(giorno).toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(')');
}
// A field's number; text that is none reads as 0 (the checks have refused it before).
double valore(const TextBox& box) { return ValoreNumerico(box.text().trimmed()).value_or(0); }

// Each field's caption: which of the Label1 array, its text.
struct Didascalia {
    int label;
    const char* testo;
};
constexpr std::array<Didascalia, 5> kDidascalie = {{{0, ""}, {0, "Mon."}, {2, "Fatt."}, {3, "Nolo"}, {1, "Cambio"}}};

// The currency and the rate have look-ups. The values are read and written by
// the pop-up itself (the item price on each accepted field, the rest on
// CONFERMA), so no field is bound to a member.
FieldTable TabellaGesFatt() {
    return {
        Field(1, QStringLiteral("22"), {}, 3).own().centre().at(720, 45, 555, 375),
        Field(2, QStringLiteral("22"), {}, 14, KeyClass::Decimal).right().at(1890, 45, 2070, 375),
        Field(3, QStringLiteral("22"), {}, 14, KeyClass::Decimal).right().at(4545, 45, 2070, 375),
        Field(4, QStringLiteral("23"), {}, 11, KeyClass::Decimal).own().right().at(720, 450, 1635, 375),
    };
}

}  // namespace

GesFatt::GesFatt() : Form(QStringLiteral("GesFatt")) {
    setCaption(QStringLiteral("VALORE FATTURA DELL'ARTICOLO"));
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    setClientSize(7875, 870);
    setBackColor(kSfondo);

    Font etichetta{QStringLiteral("MS Sans Serif"), 8.25};
    etichetta.bold = true;
    const Font carattere{QStringLiteral("Courier New"), 11.25};
    for (int i = 0; i < 5; ++i) {
        Label1[size_t(i)] = &add<Label>(QStringLiteral("Label1"), i);
        Label1[size_t(i)]->setFont(etichetta);
        Label1[size_t(i)]->setBackColor(kSfondo);
    }
    vk::fields::FormEngine::Screen schermo;
    schermo.gotFocus = [this](int n) { entrata(n); };
    schermo.check = [this](int n) {
        bool rifiutato = false;
        uscita(n, rifiutato);
        return !rifiutato;
    };
    schermo.lookup = [this](int) { RicercaValore(); };
    schermo.doubleClick = [this](int n) {
        campi_->setCurrent(n);
        RicercaValore();
    };
    auto opzioni = OpzioniCampiPopup(QStringLiteral("Ftxt"), kSfondoCampi);
    campi_ = std::make_unique<vk::fields::FormEngine>(*this, TabellaGesFatt(), std::move(schermo), std::move(opzioni));
    for (int n = 1; n <= 4; ++n) {
        TextBox& box = campi_->box(n);
        Ftxt[size_t(n)] = &box;
        box.setFont(carattere);
        box.setForeColor(kTestoCampi);
        const Didascalia& c = kDidascalie[size_t(n)];
        Label1[size_t(c.label)]->setCaption(QString::fromUtf8(c.testo));
        // The caption stands in the 660 twips before its field, clear of the
        // field to its left on the same line.
        int sinistra = box.left() - 660;
        if (const TextBox* prima = n > 1 ? Ftxt[size_t(n - 1)] : nullptr; prima && prima->top() == box.top())
            sinistra = std::max(sinistra, prima->left() + prima->width() + 30);
        Label1[size_t(c.label)]->move(sinistra, box.top() + 60, box.left() - 20 - sinistra, 255);
    }
    Label1[4]->setCaption(QStringLiteral("Val. Stat."));
    Label1[4]->move(3600, 555, 900, 255);
    Font grassetto = carattere;
    grassetto.bold = true;
    ValStat.move(4545, 495, 2070, 375);
    ValStat.setMaxLength(14);
    ValStat.setAlignment(vbRightJustify);
    ValStat.setFont(grassetto);
    ValStat.setBackColor(kSfondoCampi);
    ValStat.setForeColor(kTestoCampi);
    ValStat.setEnabled(false);
    LbData.move(2430, 540, 1100, 255);
    LbData.setBackColor(kSfondo);

    Conferma.move(6705, 45, 1095, 375);
    Conferma.setCaption(QStringLiteral("&CONFERMA"));
    Uscita.move(6705, 450, 1095, 375);
    Uscita.setCaption(QStringLiteral("&USCITA"));
    setTabOrder({Ftxt[1], Ftxt[2], Ftxt[3], Ftxt[4], &Conferma, &Uscita});

    // USCITA leaves without checking the field being left, whichever way it
    // is pressed (F2 and its letter move the focus to it before the click).
    Uscita.setCausesValidation(false);
    Uscita.onGotFocus = [this] { SaltaControllo = true; };
    Uscita.onMouseDown = [this](int, int, int, int) { SaltaControllo = true; };
    for (CommandButton* b : {&Conferma, &Uscita}) b->onLostFocus = [this] { SaltaControllo = false; };
    Conferma.onClick = [this] {
        // A currency that no check has seen (one brought by a look-up, or
        // typed where the leaving check did not run) is checked as field 1
        // is on leaving it: a refused one is not stored.
        if (Ftxt[1]->text() != MonetaControllata) {
            bool rifiutata = false;
            SaltaControllo = RicercaAperta = false;
            uscita(1, rifiutata);
            if (rifiutata) return vaiA(1);
        }
        Ftxt[size_t(CampoCorrente())]->setBackColor(campi_->designColour(CampoCorrente()));
        SalvaValori();
        if (stato::messaggi.CampoErrato != 0) {
            const int n = stato::messaggi.CampoErrato;
            stato::messaggi.CampoErrato = 0;
            vaiA(n);
            return;
        }
        EsciFattura();
    };
    Uscita.onClick = [this] {
        Ftxt[size_t(CampoCorrente())]->setBackColor(campi_->designColour(CampoCorrente()));
        EsciFattura();
    };
}

GesFatt::~GesFatt() = default;

int GesFatt::CampoCorrente() const { return campi_->current(); }

void GesFatt::onLoad() {
    ChiudiTabDoganale();
    stato::ricerca.TabellaCorrente = QStringLiteral("CAMBIDOGANALI");
    ApriConRiprova([] { return ApriTabDoganale(1, stato::ricerca.TabellaCorrente); });
    aperta_ = stato::archivi.ModoTabellaCorrente == 1;
    if (!aperta_) return;
    setKeyPreview(true);
    move(120, screenHeight() - height() - 100);
    CaricaValori();
}

void GesFatt::onUnload(bool&) { ChiudiTabDoganale(); }

void GesFatt::onActivate() { SaltaControllo = false; }

void GesFatt::CaricaValori() {
    stato::messaggi.CampoErrato = 0;
    campi_->setCurrent(1);
    auto& a = stato::modello.RecArticolo;
    RigaValore& f = a.RigheValore[0];
    if (f.Importo == 0) {
        f.Moneta = stato::modello.RecTestata.Bol22MonetaFatturato;
        f.Cambio = 0;
    }
    if (f.Moneta.trimmed().isEmpty()) f.Moneta = stato::impostazioni.NazioneComunitaria;
    Ftxt[1]->setText(f.Moneta.left(3));
    MonetaControllata = Ftxt[1]->text();
    MonetaCambio = f.Moneta;
    if (euro(f.Moneta) && f.Cambio == 0) f.Cambio = 1;
    Ftxt[2]->setText(FormattaDueDecimali(f.Importo));
    Ftxt[3]->setText(FormattaDueDecimali(a.BolValoreNolo));
    Ftxt[4]->setText(FormattaNumero(f.Cambio, QStringLiteral("#0.000000")));
    CambioCorrente = CambioDigitato = f.Cambio;
    TestoCambio = Ftxt[4]->text();
    stato::esiti.DataCambioRichiesto = GiornoDeiCambi(stato::modello.DataAccettazioneScelta);
    LbData.setCaption(dataTra(stato::esiti.DataCambioRichiesto));
    ValStat.setText(FormattaDueDecimali(a.ValoreStatistico.value_or(0.0)));
}

void GesFatt::LeggiCambio() {
    ChiudiTabDoganale();
    MonetaCambio = Ftxt[1]->text();
    CambioCorrente = 0;
    CambioNonLetto = false;
    TestoCambio = QStringLiteral("0");
    auto& nazione = stato::esiti.RecNazione;
    if (!euro(MonetaCambio)) {
        QString codice = MonetaCambio;
        // Kept in the shared results: the currency field takes its ISO code from there.
        nazione = CercaValutaConRiprova(codice, &CambioNonLetto);
        MonetaCambio = codice;
        if (CambioNonLetto || nazione.CodiceISO.trimmed().isEmpty()) return;
        if (!euro(nazione.ValutaCod)) {
            const QString valuta = nazione.ValutaCod;
            const auto cambio = [this, &valuta] {
                return RiprovaRicerca([&valuta](ErroreDati& e) { return CambioAllaData(valuta, stato::modello.DataAccettazioneScelta, e); },
                                      &CambioNonLetto);
            };
            auto riga = cambio();
            // Rates not read are not missing: no rates screen, no rate.
            if (CambioNonLetto) return;
            if (!riga && stato::schermi.MostraGestioneCambi) {
                // A rate typed on the rates screen is taken at once, as the
                // article's valuation takes it; without one the currency
                // stays refused.
                stato::schermi.MostraGestioneCambi(stato::modello.DataAccettazioneScelta);
                riga = cambio();
            }
            if (riga) {
                TestoCambio = testoCambio(riga->CmbCambio);
                CambioCorrente = riga->CmbCambio;
                stato::esiti.DataCambioRichiesto = riga->CmbData;
                LbData.setCaption(dataTra(riga->CmbData));
                Ftxt[4]->setText(TestoCambio);
            }
            return;
        }
    }
    nazione.CodiceISO = stato::impostazioni.NazioneComunitaria;
    TestoCambio = testoCambio(1);
    CambioCorrente = 1;
}

void GesFatt::ControllaValore(int n) {
    auto& errato = stato::messaggi.CampoErrato;
    errato = 0;
    TextBox& box = *Ftxt[size_t(n)];
    if (n == 1) {
        if (box.text().trimmed().isEmpty()) box.setText(stato::impostazioni.NazioneComunitaria);
        LeggiCambio();
        if (CambioCorrente == 0)
            errato = 1;
        else
            box.setText(stato::esiti.RecNazione.CodiceISO.left(3));
        return;
    }
    if (box.text().trimmed().isEmpty()) box.setText(QStringLiteral("0"));
    const auto v = ValoreNumerico(box.text().trimmed());
    if (!v) {
        errato = int16_t(n);
        return;
    }
    if (n == 4 && *v == 0) LeggiCambio();
}

void GesFatt::MostraErroreValore() {
    static const char* const kTesti[5] = {"", "MONETA FATTURA ERRATA", "IMPORTO FATTURA TROPPO ELEVATO", "IMPORTO NOLO TROPPO ELEVATO",
                                          "VALORE CAMBIO ERRATO"};
    const int n = stato::messaggi.CampoErrato;
    stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(QString::fromUtf8(kTesti[std::clamp(n, 0, 4)]), vk::vbOKOnly | vk::vbCritical,
                                                     QStringLiteral("VORKAN - ERRORE N. ") + QString::number(n)));
}

void GesFatt::entrata(int n) {
    RicercaAperta = false;
    if (SaltaControllo) return;
    stato::messaggi.CampoErrato = 0;
    TextBox& box = *Ftxt[size_t(n)];
    SelezionaTesto(box);
    box.setBackColor(campi_->isLookup(n) ? kRosso : stato::impostazioni.ColoriEvidenza[1]);
}

// A refused field keeps the focus (the window layer's validate), so the
// operator cannot leave it but by USCITA.
void GesFatt::uscita(int n, bool& cancel) {
    if (RicercaAperta || stato::messaggi.CampoErrato > 0) return;
    Ftxt[size_t(n)]->setBackColor(campi_->designColour(n));
    if (SaltaControllo) {
        SaltaControllo = false;
        return;
    }
    ControllaValore(n);
    // The currency or its rate not read: the field is not checked, and its
    // box has said why; the focus stays, with no error of the field's own.
    if (CambioNonLetto && (n == 1 || n == 4)) {
        CambioNonLetto = false;
        stato::messaggi.CampoErrato = 0;
        cancel = true;
        return;
    }
    if (stato::messaggi.CampoErrato > 0) {
        SaltaControllo = true;
        MostraErroreValore();
        SaltaControllo = false;
        stato::messaggi.CampoErrato = 0;
        cancel = true;
        return;
    }
    if (n == 1) MonetaControllata = Ftxt[1]->text();
    if (Ftxt[4]->text().trimmed().isEmpty()) Ftxt[4]->setText(QStringLiteral("0"));
    CambioDigitato = valore(*Ftxt[4]);
    if (n == 4 && CambioDigitato != CambioCorrente) {
        stato::messaggi.RispostaMsg = int16_t(vk::MsgBox(QStringLiteral("CAMBIO MODIFICATO: CONFERMI?"),
                                                         vk::vbYesNo | vk::vbQuestion | vk::vbDefaultButton2,
                                                         QStringLiteral("CAMBIO FORZATO")));
        if (stato::messaggi.RispostaMsg != vk::vbYes) {
            Ftxt[4]->setText(AllineaDestra(TestoCambio, 8));
            cancel = true;
            return;
        }
        CambioCorrente = CambioDigitato;
        TestoCambio = testoCambio(CambioDigitato);
    }
    const double importo = valore(*Ftxt[2]);
    double v = importo * CambioCorrente;
    if (CambioCorrente == 0) CambioCorrente = 1;
    if (!euro(MonetaCambio)) v = importo / CambioCorrente;
    stato::modello.RecArticolo.Bol42PrezzoArticolo = Arrotonda(v, 2);
    v += valore(*Ftxt[3]);
    Ftxt[4]->setText(AllineaDestra(TestoCambio, 8));
    LbData.setCaption(dataTra(stato::esiti.DataCambioRichiesto));
    ValStat.setText(FormattaDueDecimali(v));
}

void GesFatt::RicercaValore() {
    const int n = CampoCorrente();
    if (!campi_->isLookup(n)) return;
    stato::ricerca.RicercaDaF4 = true;
    RicercaAperta = true;
    stato::ricerca.CodiceRicerca = Ftxt[size_t(n)]->text();
    stato::ricerca.DescrizioneRicerca.clear();
    if (n == 1) {
        stato::ricerca.TabellaCorrente = QStringLiteral("NAZIONI");
        RicercaTabella();
        Ftxt[1]->setText(stato::ricerca.CodiceRicerca.left(3));
    } else if (stato::schermi.MostraGestioneCambi) {
        stato::schermi.MostraGestioneCambi(stato::modello.DataAccettazioneScelta);
    }
    stato::ricerca.RicercaDaF4 = false;
    // The look-up has gone and the field kept the focus, which no got-focus
    // announces here: the keys and the leaving check work again.
    RicercaAperta = false;
}

void GesFatt::SalvaValori() {
    stato::messaggi.CampoErrato = 0;
    auto& a = stato::modello.RecArticolo;
    RigaValore& f = a.RigheValore[0];
    f.Moneta = TestoFisso(Ftxt[1]->text(), 3);
    // A text that is no number leaves its record field as it was; the rest is still stored.
    bool fallita = false;
    const auto numero = [&fallita](const QString& testo, double& campo) {
        if (const auto v = ValoreNumerico(testo.trimmed())) campo = *v;
        else fallita = true;
    };
    numero(Ftxt[2]->text(), f.Importo);
    numero(Ftxt[3]->text(), a.BolValoreNolo);
    numero(Ftxt[4]->text(), f.Cambio);
    double statistico = a.ValoreStatistico.value_or(0.0);
    numero(ValStat.text(), statistico);
    if (const auto v = ValoreNumerico(ValStat.text().trimmed())) {
        a.ValoreStatistico = *v;
    }
    if (fallita) {
        stato::messaggi.CampoErrato = 1;
        vk::MsgBox(QStringLiteral("VALORE STATISTICO TROPPO ELEVATO"), vk::vbOKOnly | vk::vbCritical,
                   QStringLiteral("VORKAN - ERRORE VALORI1"));
    }
}

void GesFatt::EsciFattura() {
    SaltaControllo = true;
    unload();
}

void GesFatt::vaiA(int n) {
    campi_->setCurrent(n);
    Ftxt[size_t(n)]->setFocus();
}

void GesFatt::onKeyDown(int& keyCode, int shift) {
    // The keys wait while a look-up is open over the pop-up.
    if (RicercaAperta) return;
    keyCode = TastiForm(keyCode, shift, *this);
    const int n = campi_->fieldOf(activeControl());
    if (n < 0) return;
    campi_->setCurrent(n);
    campi_->keyDown(keyCode, shift);
}

void GesFatt::onKeyPress(int& keyAscii) {
    // Enter only moves, on the fields and on the buttons alike.
    if (keyAscii == vbKeyReturn) {
        keyAscii = 0;
        return;
    }
    campi_->keyPress(keyAscii);
}

void MostraGesFatt() {
    GesFatt f;
    f.showModal();
}
