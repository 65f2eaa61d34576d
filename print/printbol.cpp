/*
 * Lets the operator choose what to print and how, then carries the run out while the dialog is
 * still open. A button press goes to premi, which opens the articles and their taxes, calls the
 * composing routines the option asks for and unloads the form. The answer outlives the dialog only
 * as stato::stampa.FlagStampa, which MostraPrintBol reads afterwards to open the preview or remove
 * the print file. The open model must therefore be in place in stato before MostraPrintBol is
 * called.
 */
#include "print/printbol.h"

#include "forms/dialogs/key_handling.h"
#include "common/date_serial.h"
#include "common/stato.h"
#include "data/gestione_modello.h"
#include "data/stato_dati.h"
#include "data/tabelle_condivise.h"
#include "forms/dialogs/errori_dati.h"
#include "print/esecuzione_stampa.h"
#include "print/sistema_stampa.h"
#include "print/vedidoc.h"

#include <QDate>
#include <QFileInfo>
#include <cmath>

using namespace vk::ui;

PrintBol::PrintBol() : Form(QStringLiteral("PrintBol")), Frame1(add<Frame>(QStringLiteral("Frame1"))) {
    setCaption(QStringLiteral("STAMPA BOLLA"));
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    setClientSize(3810, 1455);
    setKeyPreview(true);
    Command1[1] = &add<CommandButton>(QStringLiteral("Command1"), 1);
    Command1[2] = &add<CommandButton>(QStringLiteral("Command1"), 2);
    Command1[0] = &add<CommandButton>(QStringLiteral("Command1"), 0);
    Command1[1]->setCaption(QStringLiteral("&STAMPA")).move(2385, 90, 1410, 375);
    Command1[2]->setCaption(QStringLiteral("&VISUALIZZA")).move(2385, 450, 1410, 375);
    Command1[0]->setCaption(QStringLiteral("&USCITA")).move(2385, 1050, 1410, 375);
    Frame1.move(45, 0, 2310, 1455);
    struct Opzione {
        const char* testo;
        int top;
        int altezza;
        int colore;
    } opzioni[] = {{"MODELLO BASE", 135, 375, 0xC0E0FF}, {"COMPLEMENTARI", 540, 420, 0xC0FFFF}, {"STAMPA UNICA", 990, 420, 0xC0FFC0}};
    for (int i = 1; i <= 3; ++i) {
        const Opzione& o = opzioni[i - 1];
        Option1[i] = &add<OptionButton>(QStringLiteral("Option1"), i, &Frame1);
        Option1[i]->setCaption(QString::fromLatin1(o.testo)).move(45, o.top, 2220, o.altezza);
        Option1[i]->setBackColor(o.colore);
        Option1[i]->onClick = [this, i] { OpzioneStampa = uint8_t(i); };
        // Preview is not offered for both documents at once.
        Option1[i]->onGotFocus = [this, i] { Command1[2]->setVisible(i != 3); };
    }
    for (int i = 0; i <= 2; ++i) Command1[i]->onClick = [this, i] { premi(i); };
}

void PrintBol::onLoad() {
    if (Form* principale = stato::finestre.Startup) {
        const auto& dim = stato::impostazioni.DimensioniPrincipale;
        // The offset is measured from the main window's corner: half of dim[0] across and 41% of
        // dim[1] down, so a dim[1] of 6000 gives 2460.
        move(principale->left() + dim[0] / 2, principale->top() + int(std::lround(0.41 * dim[1])));
    }
    // Both tables are closed on load and again on unload, so what premi opens does not outlast the
    // dialog.
    ChiudiModelloArticoli();
    ChiudiModelloTributi();
    OpzioneStampa = 0;
    Option1[1]->setValue(true);
    // Set by hand as well, so the choice is 1 whether or not setValue has run the option's click
    // handler.
    OpzioneStampa = 1;
    const auto& m = stato::modello;
    QString titolo = QStringLiteral("STAMPA BOLLA ") + QString::number(m.RifModello);
    // A model not accepted yet has the zero date, which is no day to show.
    if (m.RecTestata.BolCumulativa == QLatin1String("U") && std::lround(m.RecTestata.BolDataAccettazione) > 0)
        titolo += QStringLiteral("  del  ") + DataDaSeriale(m.RecTestata.BolDataAccettazione).toString(QStringLiteral("dd/MM/yyyy"));
    setCaption(titolo);
    int articoli = 0;
    if (auto& rs = stato::archivi.RsModelloBase; rs && !rs->eof())
        articoli = rs->field(QStringLiteral("Bol05Articoli")).toInt();
    // Article 1 is printed on the base page, so continuation sheets need at least two. With no
    // current base record articoli stays 0 and the option is disabled too.
    if (articoli < 2) {
        Option1[2]->setCaption(QString());
        Option1[2]->setEnabled(false);
    }
}

void PrintBol::onUnload(bool&) {
    ChiudiModelloArticoli();
    ChiudiModelloTributi();
}

void PrintBol::onKeyDown(int& keyCode, int shift) {
    keyCode = TastiForm(keyCode, shift, *this);
    if (keyCode == vbKeyReturn) {
        keyCode = 0;
        // The move to the next control is posted, so it happens after this key event has ended.
        post([this] { tab(); });
    }
}

void PrintBol::premi(int i) {
    // Stays 1 unless both tables open below; leaving with USCITA also keeps it at 1.
    stato::messaggi.CampoErrato = 1;
    stato::stampa.FlagStampa = i == 1 ? QStringLiteral("S") : i == 2 ? QStringLiteral("V") : QStringLiteral(" ");
    if (i > 0) {
        stato::modello.StatoModello = 2;
        ApriConRiprova(ApriModelloArticoli);
        // The taxes are tried only once the articles are open, and nothing is composed unless both
        // are.
        if (stato::archivi.RsArticoliAperto) ApriConRiprova(ApriModelloTributi);
        if (stato::archivi.RsArticoliAperto && stato::archivi.RsTributiAperto) {
            stato::messaggi.CampoErrato = 0;
            if (OpzioneStampa == 1 || OpzioneStampa == 3) {
                (stato::stampa.StampaModelloBaseRun ? stato::stampa.StampaModelloBaseRun : StampaModelloBase)();
            }
            // Option 3 passes both tests, so the base page is composed first and the sheets after
            // it. A routine set in stato::stampa takes the place of the standard one.
            if (OpzioneStampa == 2 || OpzioneStampa == 3) (stato::stampa.StampaComplementariRun ? stato::stampa.StampaComplementariRun : StampaComplementari)();
        } else {
            // The articles not opened (Cancel): nothing was composed, so
            // there is no preview to show.
            stato::stampa.FlagStampa = QStringLiteral(" ");
        }
    }
    // Reached on every path, so the dialog also closes when the tables did not open.
    unload();
}

void MostraPrintBol() {
    {
        // The inner block destroys the dialog before the flag is read and the viewer is built.
        PrintBol dialogo;
        dialogo.showModal();
    }
    const QString flag = stato::stampa.FlagStampa;
    if (flag == QLatin1String("V")) {
        // A preview whose file was not written has nothing to show, print
        // or save.
        if (!QFileInfo::exists(stato::stampa.NomeFileStampa)) return;
        VediDoc viewer;
        viewer.showModal();
        return;
    }
    // A raw-route print leaves its file: the hand-off program may still be copying it.
    if (!(flag == QLatin1String("S") && stato::stampa.SistemaStampa == QLatin1String("WNT"))) CancellaFileStampa();
}
