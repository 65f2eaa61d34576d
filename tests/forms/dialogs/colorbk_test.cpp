/*
 * Exercises the background colour pop-up from the operator's choice to what is stored. A chosen
 * colour paints the calling form and goes into that form's section of the settings file, while the
 * sixteen custom colours travel through the Colori table. A test scripts the answer, calls scegli
 * with an editor form, then inspects the form, the file and the rows. The file path, the database
 * folder and the open table are global state, which the fixture sets before a pop-up is shown and
 * closes before its folder is removed.
 */
#include "forms/dialogs/colorbk.h"
#include "common/settings_file.h"
#include "common/stato.h"
#include "data/schema/schema.h"
#include "data/tabelle_condivise.h"
#include "data/stato_dati.h"
#include "tests/support/checked_operator.h"
#include "tests/support/held_lock.h"
#include "tests/support/temp_folder.h"

#include <QFile>
#include <gtest/gtest.h>
#include <utility>

using namespace vk::ui;

namespace {

// An operator whose colour dialog shows what custom colours it was offered
// and lets the operator define new ones before confirming.
class OperatoreColori : public CheckedOperator {
public:
    // Copies taken before the dialog could change the table, one for each time it was opened.
    std::vector<CustomColors> offerti;
    std::function<void(CustomColors&)> definisci;
    std::function<void()> primaDelBox;  // what happens while the next box is up
    int show(const vk::MessageBoxRequest& box) override {
        // The hook is emptied before it runs, so it acts on the first box only; a second box goes
        // straight to its scripted answer.
        if (primaDelBox) std::exchange(primaDelBox, nullptr)();
        return CheckedOperator::show(box);
    }
    std::optional<int> chooseColor(int iniziale, CustomColors& personalizzati) override {
        offerti.push_back(personalizzati);
        auto scelta = CheckedOperator::chooseColor(iniziale, personalizzati);
        // New custom colours are defined only when a colour was confirmed; a cancelled dialog
        // leaves the table as it was offered.
        if (scelta && definisci) definisci(personalizzati);
        return scelta;
    }
};

// A settings file and the printers' database "AbbPrtIM.mdb" with an empty Colori.
class ColourPopup : public ::testing::Test {
protected:
    ColourPopup() {
        dir.write("VorkanIm.ini", "[BASE]\nDITTA=01\n");
        stato::impostazioni.FileIni = dir.file("VorkanIm.ini");
        // An EXPECT, because gtest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(schema::creaArchivio(dir.file("AbbPrtIM.mdb"), schema::Archivio::AbbPrt));
        stato::impostazioni.CartellaAbbPrt = dir.path();
    }
    // This body runs before the member dir is destroyed, so the table and the database are closed
    // while their folder still exists.
    ~ColourPopup() override {
        ChiudiTabColori();
        stato::archivi.WsModelli().closeAll();
    }
    // The Colori rows as (index, byte) pairs, in index order.
    QList<QPair<int, int>> righe() {
        auto db = stato::archivi.WsModelli().openDatabase(dir.file("AbbPrtIM.mdb"));
        auto rs = db.openSnapshot("SELECT ColInd, ColRgb FROM Colori ORDER BY ColInd");
        QList<QPair<int, int>> out;
        for (; !rs->eof(); rs->moveNext()) out << qMakePair(rs->field("ColInd").toInt(), rs->field("ColRgb").toInt());
        rs->close();
        db.close();
        return out;
    }
    // Builds a new pop-up for each choice, so whatever the next one remembers must have come from
    // the files or the global state. NomeMaschera has to be set before showing, as it names the
    // form to paint.
    void scegli(Form& editore) {
        ColorBk popup;
        popup.NomeMaschera = &editore;
        popup.showModal();
        EXPECT_FALSE(popup.isLoaded());
    }
    vk::test::TempFolder dir;
};

TEST_F(ColourPopup, AChosenColourPaintsTheEditorAndIsStoredUnderItsName) {
    Form corpo("FimCorpo"), testa("FimTesta");
    testa.setBackColor(rgb(1, 1, 1));
    OperatoreColori op;
    op.answerColor(rgb(128, 255, 0));
    scegli(corpo);

    EXPECT_EQ(corpo.backColor(), rgb(128, 255, 0));
    // Red is the low byte: 128 + 255 * 256 + 0 = 65408. The space before the number is part of the
    // stored text.
    EXPECT_TRUE(dir.read("VorkanIm.ini").contains("[FimCorpo]\nColoreBk= 65408\n")) << dir.read("VorkanIm.ini").data();
    EXPECT_EQ(ColoreSfondoSalvato("FimCorpo"), rgb(128, 255, 0));
    // A second form that was not passed to the pop-up keeps both its colour and its empty setting.
    EXPECT_EQ(testa.backColor(), rgb(1, 1, 1));
    EXPECT_EQ(LeggiIni(stato::impostazioni.FileIni, "FimTesta", "ColoreBk"), "");
}

TEST_F(ColourPopup, CustomColoursAreOfferedAgainInTheNextChoice) {
    OperatoreColori op;
    op.definisci = [](CustomColors& c) { c[3] = rgb(10, 20, 30); };
    op.answerColor(rgb(0, 0, 255));
    Form corpo("FimCorpo");
    scegli(corpo);
    ASSERT_EQ(op.offerti.size(), 1u);
    EXPECT_EQ(op.offerti[0], CustomColors{});  // an empty table: 16 black colours

    const auto r = righe();
    ASSERT_EQ(r.size(), 64);
    for (int i = 0; i < 64; ++i) {
        // Sixteen colours of four bytes make 64 rows. Colour 3 starts at row 3 * 4 = 12, with red,
        // green and blue in 12, 13 and 14 and a zero in 15.
        const int atteso = i == 12 ? 10 : i == 13 ? 20 : i == 14 ? 30 : 0;
        EXPECT_EQ(r[i], qMakePair(i, atteso)) << i;
    }

    // Another editor, another choice: the colour defined above is there.
    op.definisci = nullptr;
    op.answerColor(rgb(1, 2, 3));
    Form piede("FimPiede");
    scegli(piede);
    ASSERT_EQ(op.offerti.size(), 2u);
    EXPECT_EQ(op.offerti[1][3], rgb(10, 20, 30));
    // Still 64: the second save rewrites the rows instead of adding another set.
    EXPECT_EQ(righe().size(), 64);
}

TEST_F(ColourPopup, CancellingChangesNeitherTheBackgroundNorTheFiles) {
    Form testa("FimTesta");
    testa.setBackColor(rgb(9, 9, 9));
    const QByteArray prima = dir.read("VorkanIm.ini");
    OperatoreColori op;
    op.answerColor(std::nullopt);
    scegli(testa);
    EXPECT_EQ(testa.backColor(), rgb(9, 9, 9));
    EXPECT_EQ(dir.read("VorkanIm.ini"), prima);
    // Cancelling does not even create the zero rows that a first confirmed choice would write.
    EXPECT_TRUE(righe().isEmpty());
}

TEST_F(ColourPopup, WithoutTheColourTableTheChoiceStillApplies) {
    QFile::remove(dir.file("AbbPrtIM.mdb"));
    Form testa("FimTesta");
    OperatoreColori op;
    op.expectBox("ERRORE IN APERTURA TABELLA 'COLORI'", vk::vbCancel);
    op.answerColor(rgb(0, 128, 0));
    scegli(testa);
    ASSERT_EQ(op.offerti.size(), 1u);
    EXPECT_EQ(op.offerti[0], CustomColors{});
    EXPECT_EQ(testa.backColor(), rgb(0, 128, 0));
    EXPECT_EQ(ColoreSfondoSalvato("FimTesta"), rgb(0, 128, 0));
    EXPECT_FALSE(stato::archivi.RsColoriAperto);
}

// The colour table that will not open is asked about in its box, the whole
// message as its title: Retry opens it again (here the file is back by
// then, and its colours are offered), Cancel goes on with it closed.
TEST_F(ColourPopup, RetryOpensTheColourTableAgainAndCancelGoesOnWithoutIt) {
    {
        auto db = stato::archivi.WsModelli().openDatabase(dir.file("AbbPrtIM.mdb"));
        db.execute("INSERT INTO Colori (ColInd, ColRgb) VALUES (12, 10), (13, 20), (14, 30)");
        db.close();
    }
    // Copied after the rows went in, so the file that Retry finds again holds colour 3.
    ASSERT_TRUE(QFile::copy(dir.file("AbbPrtIM.mdb"), dir.file("copia.mdb")));
    const QString testo = QStringLiteral("ERRORE IN APERTURA TABELLA 'COLORI'\n3024: File \"%1\" non trovato").arg(dir.file("AbbPrtIM.mdb"));
    // The order matters: the Retry pass puts the database back through its hook, and the Cancel
    // pass needs it there to remove it again.
    for (const bool torna : {true, false}) {
        SCOPED_TRACE(torna);
        ASSERT_TRUE(QFile::remove(dir.file("AbbPrtIM.mdb")));
        Form testa("FimTesta");
        OperatoreColori op;
        if (torna) {
            // Runs before the box returns its answer, so the file is already in place when Retry
            // opens it.
            op.primaDelBox = [this] { QFile::copy(dir.file("copia.mdb"), dir.file("AbbPrtIM.mdb")); };
            op.expectBox(testo, vk::vbRetry, testo);
        } else {
            // Nothing restores the file here, so Retry fails once more and a second, identical box
            // takes the Cancel.
            op.expectBox(testo, vk::vbRetry, testo).expectBox(testo, vk::vbCancel, testo);
        }
        op.answerColor(rgb(0, 128, 0));
        scegli(testa);
        for (const auto& box : op.boxes()) {
            EXPECT_EQ(box.buttons, vk::vbRetryCancel);
            EXPECT_EQ(box.icon, vk::vbExclamation);
            EXPECT_EQ(box.defaultButton, 0);
        }
        EXPECT_EQ(stato::messaggi.RispostaMsg, torna ? vk::vbRetry : vk::vbCancel);
        EXPECT_EQ(stato::messaggi.TestoMessaggio, testo);
        ASSERT_EQ(op.offerti.size(), 1u);
        EXPECT_EQ(op.offerti[0][3], torna ? rgb(10, 20, 30) : rgb(0, 0, 0));
        EXPECT_FALSE(stato::archivi.RsColoriAperto);  // closed again once chosen
        EXPECT_EQ(testa.backColor(), rgb(0, 128, 0));
        // Closes everything, so that the next pass can remove the file.
        ChiudiTabColori();
        stato::archivi.WsModelli().closeAll();
    }
}

TEST_F(ColourPopup, TheCustomColoursAreSavedAllOrNone) {
    {
        auto db = stato::archivi.WsModelli().openDatabase(dir.file("AbbPrtIM.mdb"));
        // With all the rows present the save has to edit existing ones, and there is a row 30 to
        // lock.
        for (int i = 0; i < 64; ++i) db.execute("INSERT INTO Colori (ColInd, ColRgb) VALUES (?, 0)", {i});
        db.close();
    }
    OperatoreColori op;
    op.definisci = [](CustomColors& c) {
        for (auto& colore : c) colore = rgb(1, 2, 3);
    };
    op.answerColor(rgb(0, 0, 255));
    Form corpo("FimCorpo");
    {
        // Another user holds one row in the middle: nothing is written.
        vk::test::LockHeldElsewhere altro(dir.file("AbbPrtIM.mdb"), "Colori", "ColInd = 30");
        ASSERT_TRUE(altro.ok());
        op.expectBox("ERRORE EDIT\nCOLORI PERSONALIZZATI\nErrore:  3260", vk::vbOK, "VORKAN: ERRORE EDIT");
        scegli(corpo);
        for (const auto& r : righe()) EXPECT_EQ(r.second, 0) << r.first;
        // The failed save must not leave its transaction open. The lock goes at the end of this
        // block, so the same choice succeeds below.
        EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
    }
    op.answerColor(rgb(0, 0, 255));
    scegli(corpo);
    const auto r = righe();
    ASSERT_EQ(r.size(), 64);
    // Each colour is stored as 1, 2, 3, 0: row 5, for example, is the green of colour 1 and holds
    // 2.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(r[i].second, i % 4 == 3 ? 0 : i % 4 + 1) << i;
}

TEST(ColourPopupSettings, StoredBackgroundReadsBackAsANumberOrBlack) {
    vk::test::TempFolder dir;
    // One section for each kind of value: a number after a space, blanks, and a word. The section
    // Altro, read below, does not exist at all.
    dir.write("VorkanIm.ini", "[FimTesta]\nColoreBk= 16777215\n[FimCorpo]\nColoreBk=   \n[FimPiede]\nColoreBk=rosso\n");
    stato::impostazioni.FileIni = dir.file("VorkanIm.ini");
    EXPECT_EQ(ColoreSfondoSalvato("FimTesta"), 0xFFFFFF);
    EXPECT_EQ(ColoreSfondoSalvato("FimCorpo"), 0);
    EXPECT_EQ(ColoreSfondoSalvato("FimPiede"), 0);
    EXPECT_EQ(ColoreSfondoSalvato("Altro"), 0);
}

}  // namespace
