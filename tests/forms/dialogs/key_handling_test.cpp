#include "forms/dialogs/key_handling.h"
#include "common/stato.h"
#include "platform/core/scripted_message_boxes.h"
#include "platform/ui/form.h"

#include <gtest/gtest.h>

using namespace vk::ui;

namespace {

// A small form that routes its keys through the common handler, as the screens do.
class Prova : public Form {
public:
    Prova() : Form("Prova") {
        setCaption("PROVA");
        setKeyPreview(true);
        campo.setMaxLength(3);
        uscita.setCaption("&USCITA");
        uscita.onClick = [this] { usciti++; unload(); };
    }
    TextBox& campo = add<TextBox>("txt", 1);
    TextBox& altro = add<TextBox>("txt", 2);
    CommandButton& uscita = add<CommandButton>("cmdUscita");
    int usciti = 0;
    int ultimoTasto = -1;
    QList<int> tasti;  // as the form's own handler goes on with them

protected:
    void onKeyDown(int& key, int shift) override {
        key = TastiForm(key, shift, *this);
        ultimoTasto = key;
        tasti << key;
    }
};

}  // namespace

TEST(KeyHandling, F2LeavesThroughTheExitButton) {
    Prova f;
    f.show();
    f.pressKey(vbKeyF2);
    EXPECT_EQ(f.tasti, (QList<int>{0, vbKeyU}));  // F2 consumed, then the exit button's access key
    EXPECT_EQ(f.usciti, 1);
    EXPECT_FALSE(f.isLoaded());
}

TEST(KeyHandling, CtrlF8TogglesTheCaptionOnlyOnBorderedForms) {
    Prova f;
    f.show();
    f.pressKey(vbKeyF8, vbCtrlMask);
    EXPECT_EQ(f.caption(), "Prova !");
    EXPECT_EQ(f.ultimoTasto, vbKeyF8);
    f.pressKey(vbKeyF8, vbCtrlMask | vbShiftMask);
    EXPECT_EQ(f.caption(), "PROVA");
    f.setBorderStyle(vbBSNone);
    f.pressKey(vbKeyF8, vbCtrlMask);
    EXPECT_EQ(f.caption(), "PROVA");
}

TEST(KeyHandling, ForcedExitAsksFirst) {
    Prova f;
    f.show();
    int uscite = 0;
    stato::servizi.UscitaForzata = [&] { uscite++; };
    vk::ScopedMessageBoxes boxes;
    boxes.expect("ESCO ?", vk::vbNo, "USCITA FORZATA").expect("ESCO ?", vk::vbYes, "USCITA FORZATA");
    f.pressKey(vbKeyF9, vbCtrlMask | vbAltMask);
    EXPECT_EQ(uscite, 0);
    EXPECT_EQ(stato::messaggi.RispostaMsg, vk::vbNo);
    EXPECT_EQ(boxes.shown().back().defaultButton, 1);
    f.pressKey(vbKeyF9, vbCtrlMask | vbAltMask);
    EXPECT_EQ(uscite, 1);
    // The same command on a key the desktop leaves alone.
    boxes.expect("ESCO ?", vk::vbYes, "USCITA FORZATA");
    f.pressKey(vbKeyF9, vbCtrlMask | vbShiftMask);
    EXPECT_EQ(uscite, 2);
    EXPECT_TRUE(boxes.problems().isEmpty()) << boxes.problems().join('\n').toStdString();
    stato::servizi.UscitaForzata = nullptr;
}

TEST(KeyHandling, FiltersLetThroughTheirClassOfCharacters) {
    struct Case {
        int (*filtro)(int&);
        int in, out;
    } cases[] = {
        {SoloCifre, '7', '7'},     {SoloCifre, 'a', 0},      {SoloCifre, 8, 8},         {SoloCifre, 24, 24},  // Ctrl+X
        {SoloCifre, 1, 1},  // Ctrl+A
        {SoloCifre, 18, 18},       {SoloDecimali, '.', ','}, {SoloDecimali, ',', ','},  {SoloDecimali, '-', '-'},
        {SoloDecimali, '%', 0},    {SoloPercentuale, '%', '%'}, {SoloPercentuale, '.', ','},
        {SoloData, '/', '/'},      {SoloData, '-', 0},       {Maiuscolo, 'q', 'Q'},     {Maiuscolo, '5', '5'},
        {Maiuscolo, 0xE8, 0xC8},   // accented letters turn upper case too: è gives È
        {Maiuscolo, 0xFF, 0x178},  // ÿ gives Ÿ, which Windows-1252 holds
        {Maiuscolo, 0xB5, 0xB5},   // the micro sign's capital is Greek: it stays
        {SoloCifre, 0xE8, 0},
    };
    for (const Case& c : cases) {
        int k = c.in;
        EXPECT_EQ(c.filtro(k), c.out) << c.in;
        EXPECT_EQ(k, c.out);
    }
}

TEST(KeyHandling, FieldHelpers) {
    Prova f;
    f.show();
    f.setFocus(f.campo);
    // A full box moves on to the next field once the character is in.
    f.campo.onKeyPress = [&](int& k) { AvanzaSePieno(f.campo, k); };
    f.typeChar('A');
    f.typeChar('B');
    EXPECT_EQ(f.activeControl(), &f.campo);
    f.typeChar('C');
    EXPECT_EQ(f.campo.text(), "ABC");
    EXPECT_EQ(f.ultimoTasto, vbKeyDown);

    f.altro.setText(QString(120, 'x'));
    SelezionaTesto(f.altro);
    EXPECT_EQ(f.altro.selLength(), 100);
    EXPECT_EQ(stato::modifica.TestoInEntrata.size(), 120);

    PulisciCampo(f.campo);
    EXPECT_EQ(f.campo.text(), " ");
    f.altro.setMaxLength(2);
    PulisciCampo(f.altro);
    EXPECT_EQ(f.altro.text(), "  ");
}
