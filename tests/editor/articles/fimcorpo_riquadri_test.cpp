// The article form's drawing (captions, display labels, its size on the
// screen) and the behaviours around it: the field-selection mask upkeep,
// box 36's wording into the header's box 2, the packages line, and the copy
// of a source model's articles into a new model.
#include "editor/articles/fimcorpo.h"

#include "data/rec_testata.h"
#include "data/stato_dati.h"
#include "platform/db/recordset.h"
#include "platform/ui/screen.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <QRect>
#include "tests/editor/articles/articolo_prova.h"

#include <gtest/gtest.h>

using namespace vk::ui;
using vk::test::CompanyFixture;

namespace {

class ArticleFormLayout : public ArticoloProva {
protected:
    void SetUp() override {
        ArticoloProva::SetUp();
        stato::modello.StatoModello = 2;
    }

    static void scrivi(FormDriver& d, int campo, const QString& testo) {
        d.focus("txt", campo);
        d.get<TextBox>("txt", campo).setText(QString());
        d.type(testo);
    }
    static QString testo(FormDriver& d, int campo) { return d.get<TextBox>("txt", campo).text().trimmed(); }
    static QString didascalia(FormDriver& d, const char* nome, int indice = -1) {
        return d.get<Label>(QLatin1String(nome), indice).caption();
    }
    QString valore(const QString& sql) const {
        auto rs = stato::archivi.DbModelli.openSnapshot(sql, {});
        return rs->eof() ? QString() : rs->field(rs->fieldName(0)).toString();
    }
};

QRect rettangolo(const Control& c) { return QRect(c.left(), c.top(), c.width(), c.height()); }

}  // namespace

TEST_F(ArticleFormLayout, EveryBoxHasItsCaptionAndTheFormFitsTheScreen) {
    mostra([](FormDriver& d) {
        const std::pair<int, const char*> riquadri[] = {
            {31, "  31 Colli e designazione delle merci"}, {32, " 32"}, {33, " 33 Codice delle merci"},
            {34, " 34 Cod. orig."}, {35, " 35 Massa lorda"}, {36, " 36 Prf."}, {37, " 37 Regime"},
            {38, " 38 Massa netta"}, {39, " 39  "}, {40, " 40 Dich. sommaria/Doc. precedente"},
            {41, " 41 Unità supplem."}, {43, " MS"}, {44, " 44 Menzioni speciali"},
        };
        for (const auto& [indice, testo] : riquadri) EXPECT_EQ(didascalia(d, "Lbl", indice), QString::fromUtf8(testo));
        EXPECT_EQ(didascalia(d, "LbPa", 0), QStringLiteral(" Pr.All."));
        EXPECT_EQ(didascalia(d, "LbPa", 1), QStringLiteral("R.Prec"));
        EXPECT_EQ(didascalia(d, "lbValori", 9), QStringLiteral(" 42  Prezzo Articolo"));
        EXPECT_EQ(didascalia(d, "lbValori", 8), QStringLiteral(" 45  Aggiustamento"));
        EXPECT_EQ(didascalia(d, "lbValori", 7), QStringLiteral(" 46  Val. Statistico"));
        EXPECT_EQ(didascalia(d, "Lconto"), QStringLiteral(" 48 Dilaz. di pagam."));
        const std::pair<const char*, const char*> riquadro47[] = {
            {"Label1", "47"}, {"Ltipo", "Tipo"}, {"Lbase", " Base imponibile"}, {"Laliq", " Aliquota"}, {"Limpo", " Importo"}, {"Lmp", "MP"}};
        for (const auto& [nome, testo] : riquadro47) EXPECT_EQ(didascalia(d, nome), QLatin1String(testo));
        const char* pulsanti[] = {"&CONFERMA", "&-  <",       "&+  >",        "&MENZIONI", "&INSERISCI", "&AGGIUNGI",
                                  "&ELIMINA",  "&PIEDE  >>", "<<  &TESTATA", "&USCITA",   "&QUADRATURA"};
        for (int i = 0; i < 11; ++i) EXPECT_EQ(d.get<CommandButton>("CmdA", i).caption(), QLatin1String(pulsanti[i]));
        EXPECT_EQ(d.get<CommandButton>("CmdTC").caption(), QStringLiteral("C&OLLI"));
        EXPECT_EQ(d.get<CommandButton>("cmdTarCli").caption(), QStringLiteral("&X CLI."));

        // On a 1366 x 768 screen, at the bottom-left corner.
        Form& f = d.form();
        EXPECT_LE(f.width(), twipsX(1366));
        EXPECT_LE(f.height(), twipsY(768));
        EXPECT_EQ(f.left(), 0);
        // Everything drawn lies inside the form, above the status bar, and
        // no two things cover each other (all shown at once: the packages
        // button, the compression markers, the sub-totals); the borders
        // drawn behind boxes 31, 44 and 37 lie inside the form and cover nothing.
        d.get<CommandButton>("CmdTC").setVisible(true);
        for (int i = 0; i < 11; ++i) d.get<CommandButton>("CmdA", i).setVisible(true);
        for (int c = 0; c < 2; ++c)
            for (const char* nome : {"lbSUB", "lbTotSub", "lbMpSub"}) d.get<Label>(QLatin1String(nome), c).setVisible(true);
        for (int i = 0; i < 13; ++i) d.get<Label>("Lcpx", i).setVisible(true);
        const QRect area(0, 0, f.scaleWidth(), f.scaleHeight() - d.get<StatusBar>("StatusBar1").height());
        std::vector<const Control*> disegnati;
        for (const Control* c : f.controls())
            if (c->visible() && c->kind() != Kind::StatusBar && c->width() > 0 && c->name() != QLatin1String("XYsalta")) {
                EXPECT_TRUE(area.contains(rettangolo(*c))) << c->displayName().toStdString();
                if (!c->behind()) disegnati.push_back(c);
            }
        for (size_t i = 0; i < disegnati.size(); ++i)
            for (size_t j = i + 1; j < disegnati.size(); ++j)
                EXPECT_FALSE(rettangolo(*disegnati[i]).intersects(rettangolo(*disegnati[j])))
                    << disegnati[i]->displayName().toStdString() << " / " << disegnati[j]->displayName().toStdString();
        d.click("CmdA", 9);
    });
}

TEST_F(ArticleFormLayout, TheGoToBoxPopUpOpensAtTheBox40Anchor) {
    mostra([this](FormDriver& d) {
        const Label& xy = d.get<Label>("XYsalta");
        EXPECT_FALSE(xy.visible());
        op_.onShow("Fsalta", [](FormDriver& s) { s.press(vbKeyEscape); });
        d.press(vbKeyEscape);
        EXPECT_EQ(stato::ricerca.SaltaLeft, xy.left() + d.form().left());
        EXPECT_EQ(stato::ricerca.SaltaTop, xy.top() + d.form().top());
        d.click("CmdA", 9);
    });
}

TEST_F(ArticleFormLayout, Boxes42To48ShowTheLiquidatedArticle) {
    company_.sql("INSERT INTO TRIBUTI (CODICE, tipo, Segno, Tributo, MkBase0, MkBase1, MkBase2, MkBase3, MkBase4) VALUES "
                 "('A00', 'D', '+', '', 'S', 'N', 'N', 'N', 'N')");
    company_.sql("INSERT INTO RESE (CODICE, Descrizione, DAZIO2, IVA2, RIQ462, RIQ122, DAZIO1) VALUES "
                 "('CIF', 'COSTO ASSICURAZIONE NOLO', '+F+E', '+F+E', '+F', '+E', '-E')");
    stato::modello.RecTestata.Bol20ResaCoDice = "CIF";
    stato::modello.RecTestata.BolContoDebitoG = "G1";
    stato::modello.RecTestata.BolContoDebitoF = "F2";
    stato::esiti.RecResa.StatoResaScelto = 1;
    company_.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol35Lordo, Bol38Netto, BolAnFatMon, BolANFatImp, BolANFatCmb, "
                 "BolANAggMon, BolANAggImp, BolANAggCmb) VALUES (1, 1, 10, 8, 'EU', 1000, 1, 'EU', 50, 1)");
    company_.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47Tributo1, Bol47Aliquota1, Bol47Calcolo1, Bol47Pagamento1) "
                 "VALUES (1, 1, 'A00 ', 10, '%', 'G')");
    mostra([](FormDriver& d) {
        d.focus("txt", 5).press(vbKeyF9);
        EXPECT_EQ(didascalia(d, "lbValFatt"), QStringLiteral("1000,00"));
        EXPECT_EQ(didascalia(d, "LbAggiust"), QStringLiteral("50,00"));
        EXPECT_EQ(testo(d, 48), QStringLiteral("105,00"));
        EXPECT_EQ(didascalia(d, "lbTotTribu"), QStringLiteral("105,00"));
        // A duty under the header's F account is paid in mode F.
        EXPECT_EQ(didascalia(d, "lbTotDaz"), QStringLiteral("105,00"));
        EXPECT_EQ(didascalia(d, "lbTotIVA"), QStringLiteral("0,00"));
        EXPECT_EQ(didascalia(d, "lbTotMp"), QStringLiteral("F"));
        // One payment mode: no sub-totals.
        EXPECT_FALSE(d.get<Label>("lbSUB", 0).visible());
        EXPECT_FALSE(d.get<Label>("lbTotSub", 1).visible());
        EXPECT_EQ(didascalia(d, "lbContoDB"), QStringLiteral("G1    F2 "));
        d.click("CmdA", 9);
    });
}

TEST_F(ArticleFormLayout, TheMaskFollowsTheFieldsTheOperatorUses) {
    company_.sql("INSERT INTO TARIC (CODICE, Descrizione, UNISUPPL) VALUES ('8471300000', 'ELABORATORI', '00'), "
                 "('8703230000', 'AUTOVETTURE', '11')");
    QString maschera(100, QLatin1Char('.'));
    maschera[28] = QLatin1Char('S');  // box 41 selected before
    stato::modello.CampiCorpo = maschera;
    stato::modello.RigheValoreAttive = 2;
    auto posizioni = [](int da, int quante) { return stato::modello.CampiCorpo.testo().mid(da - 1, quante); };
    mostra([&](FormDriver& d) {
        // A currency marks its row; a tax code beyond the rows in use its line.
        d.focus("txt", 35);
        EXPECT_EQ(posizioni(35, 2), QStringLiteral("TT"));
        d.focus("txt", 50);
        EXPECT_EQ(posizioni(50, 5), QStringLiteral("....."));
        d.focus("txt", 55);
        EXPECT_EQ(posizioni(55, 5), QStringLiteral("TTTTT"));
        // Left blank, the line goes back out of the selection.
        d.focus("txt", 60);
        EXPECT_EQ(posizioni(55, 5), QStringLiteral("....."));
        // A tariff without supplementary units clears box 41, with units marks it.
        scrivi(d, 1, QStringLiteral("84713000"));
        d.press(vbKeyReturn);
        EXPECT_EQ(posizioni(29, 1), QStringLiteral(" "));
        EXPECT_EQ(testo(d, 29), QStringLiteral("0"));
        scrivi(d, 1, QStringLiteral("87032300"));
        d.press(vbKeyReturn);
        EXPECT_EQ(posizioni(29, 1), QStringLiteral("T"));
        d.click("CmdA", 9);
    });
    // An all-blank mask is never marked.
    stato::modello.CampiCorpo = QString(100, QLatin1Char(' '));
    mostra([&](FormDriver& d) {
        d.focus("txt", 31);
        d.focus("txt", 55);
        scrivi(d, 1, QStringLiteral("84713000"));
        d.press(vbKeyReturn);
        EXPECT_NE(testo(d, 29), QStringLiteral("0"));
        d.click("CmdA", 9);
    });
    EXPECT_TRUE(stato::modello.CampiCorpo.vuoto());
}

TEST_F(ArticleFormLayout, ThePreferenceWordingGoesIntoBox2) {
    const QString dicitura = QString(35, 'A') + QString(35, 'B') + QString(50, 'C');
    company_.sql("INSERT INTO PREFERENZE (CODICE, Descrizione, Dicitura) VALUES ('100', 'TARIFFA', ?), ('300', 'SPG', 'ORIGINE SPG')",
                 {dicitura});
    auto& riquadro2 = stato::modello.RecTestata.Bol02Speditore;
    riquadro2[2] = "VIA ROMA 1";
    riquadro2[3] = "MILANO";
    riquadro2[4] = "ITALIA";
    company_.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol35Lordo, Bol38Netto) VALUES (1, 1, 10, 8)");
    mostra([](FormDriver& d) {
        // A code without a row, or no code, changes nothing.
        scrivi(d, 21, QStringLiteral("999"));
        d.click("CmdA", 8);
    });
    EXPECT_EQ(riquadro2[2].trimmed(), QStringLiteral("VIA ROMA 1"));
    mostra([](FormDriver& d) {
        scrivi(d, 21, QStringLiteral("300"));
        d.click("CmdA", 8);
    });
    // A short wording replaces line 3 only.
    EXPECT_EQ(riquadro2[2].trimmed(), QStringLiteral("ORIGINE SPG"));
    EXPECT_EQ(riquadro2[3].trimmed(), QStringLiteral("MILANO"));
    mostra([](FormDriver& d) {
        scrivi(d, 21, QStringLiteral("100"));
        d.click("CmdA", 0);
    });
    EXPECT_EQ(riquadro2[2].testo(), QString(35, 'A'));
    EXPECT_EQ(riquadro2[3].testo(), QString(35, 'B'));
    EXPECT_EQ(riquadro2[4].testo(), QString(35, 'C'));
}

TEST_F(ArticleFormLayout, ThePackagesLineReplacesTheLineOnlyWhenBothFit) {
    struct Caso {
        QString scritto;
        QString attesa;
    };
    const QString colli = QStringLiteral("10 CARTONI 5 PALLET");  // 19 characters; the line holds 43
    const Caso casi[] = {
        {QString(), colli},
        {QString(23, 'X'), colli},
        {QString(24, 'X'), QString(24, 'X')},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.scritto.toStdString());
        mostra([&](FormDriver& d) {
            d.get<TextBox>("txt", 6).setText(c.scritto);
            op_.onShow("GesColli", [&](FormDriver& p) {
                // The pop-up is handed the line as typed, and writes its own.
                EXPECT_EQ(stato::modello.RecArticolo.Bol31Descrizione[0].trimmed(), c.scritto);
                stato::modello.RecArticolo.Bol31Descrizione[0] = colli;
                p.form().unload();
            });
            // Reaching the packages line of an article without packages opens the pop-up.
            d.focus("txt", 6);
            EXPECT_EQ(testo(d, 6), c.attesa);
            d.click("CmdA", 9);
        });
        op_.check();
    }
}

TEST_F(ArticleFormLayout, ANewModelTakesOverTheArticlesOfItsSourceModel) {
    // Source model 7: three articles of 10, 30 and 60 kg, the second with
    // its EU freight forced at 5.
    company_.sql("INSERT INTO ModelloBase (BolKey) VALUES (7)");
    for (int i = 1; i <= 3; ++i) {
        const double lordo = i == 1 ? 10 : i == 2 ? 30 : 60;
        company_.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1, Bol35Lordo, Bol38Netto, "
                     "BolANCeeImp, BolANCeeFrz) VALUES (7, ?, ?, ?, ?, ?, ?)",
                     {i, QStringLiteral("ARTICOLO %1").arg(i), lordo, lordo - 1, i == 2 ? 5.0 : 9.0, i == 2 ? "S" : " "});
        company_.sql("INSERT INTO ModelloTributi (BolBaseRif, Bol32Articolo, Bol47Tributo1) VALUES (7, ?, 'A00 ')", {i});
        company_.sql("INSERT INTO ModelloDocAll (BolBaseRif, BolBaseArt, BolDocNum) VALUES (7, ?, 1)", {i});
    }
    auto& m = stato::modello;
    m.StatoModello = 0;
    m.ModelloSorgente = 7;
    m.StatoArticoli.NumeroArticoli = 3;
    m.RecTestata.BolTotaleLordo = 100;
    m.RecTestata.MoneteNolo = {"EU", "EU", "", "EU"};
    m.RecTestata.ImportiNolo = {130, 100, 0, 30};
    mostra([](FormDriver& d) {
        EXPECT_EQ(testo(d, 5), QStringLiteral("ARTICOLO 1"));
        EXPECT_EQ(testo(d, 45), QStringLiteral("A00"));
        d.click("CmdA", 9);
    });
    auto righe = [this](const QString& colonne) {
        QStringList out;
        auto rs = stato::archivi.DbModelli.openSnapshot(
            QStringLiteral("SELECT %1 FROM ModelloArticoli WHERE BolBaseRif = 1 ORDER BY Bol32Articolo").arg(colonne), {});
        for (; !rs->eof(); rs->moveNext()) {
            QStringList campi;
            for (int c = 0; c < rs->fieldCount(); ++c) campi << rs->field(rs->fieldName(c)).toString().trimmed();
            out << campi.join(QLatin1Char('|'));
        }
        return out;
    };
    // Extra-EU freight shared by gross mass (the last takes the rest); the
    // EU freight the same but for the forced 5, which stays and counts; the
    // national freight the header has none of keeps the source's amount.
    EXPECT_EQ(righe(QStringLiteral("Bol32Articolo, Bol31Descrizione1, BolANExtMon, BolANExtImp, BolANExtCmb, BolANCeeImp, BolANItaImp")),
              (QStringList{"1|ARTICOLO 1|EU|10|1|3|0", "2|ARTICOLO 2|EU|30|1|5|0", "3|ARTICOLO 3|EU|60|1|22|0"}));
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM ModelloTributi WHERE BolBaseRif = 1 AND Bol47Tributo1 = 'A00'")),
              QStringLiteral("3"));
    // The copies bring no documents; the source keeps all its rows.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM ModelloDocAll WHERE BolBaseRif = 1")), QStringLiteral("0"));
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM ModelloArticoli WHERE BolBaseRif = 7")), QStringLiteral("3"));
}

TEST_F(ArticleFormLayout, AOneArticleCopyTakesTheHeadersMassesAndAFailedCopyLeavesNothing) {
    company_.sql("INSERT INTO ModelloArticoli (BolBaseRif, Bol32Articolo, Bol31Descrizione1, Bol35Lordo, Bol38Netto) "
                 "VALUES (7, 1, 'UNICO', 10, 9), (7, 2, 'SECONDO', 20, 19)");
    auto& m = stato::modello;
    m.StatoModello = 0;
    m.ModelloSorgente = 7;
    m.RecTestata.BolTNLordo = 44;
    m.RecTestata.BolTNNetto = 40;
    mostra([](FormDriver& d) {
        EXPECT_EQ(testo(d, 20), QStringLiteral("44"));
        EXPECT_EQ(testo(d, 25), QStringLiteral("40"));
        d.click("CmdA", 9);
    });
    // Once the new model has its article 1, the copy is not made again.
    company_.sql("UPDATE ModelloArticoli SET Bol31Descrizione1 = 'MIO' WHERE BolBaseRif = 1");
    mostra([](FormDriver& d) {
        EXPECT_EQ(testo(d, 5), QStringLiteral("MIO"));
        d.click("CmdA", 9);
    });

    // A copy that cannot be written is shown and leaves the new model empty.
    company_.sql("DELETE FROM ModelloArticoli WHERE BolBaseRif = 1");
    m.StatoArticoli.NumeroArticoli = 2;
    company_.sql("CREATE TEMP TRIGGER guasto BEFORE INSERT ON ModelloArticoli WHEN NEW.Bol32Articolo = 2 "
                 "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    op_.expectBox("disco pieno", vk::vbOK, "VORKAN - ERRORE");
    mostra([](FormDriver& d) {
        EXPECT_EQ(testo(d, 5), QString());
        d.click("CmdA", 9);
    });
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM ModelloArticoli WHERE BolBaseRif = 1")), QStringLiteral("0"));
    EXPECT_EQ(stato::archivi.WsModelli().transactionDepth(), 0);
}

TEST_F(ArticleFormLayout, ANewTariffCodeBringsItsDescriptionsAndMentionAnUnchangedOneDoesNot) {
    company_.sql("INSERT INTO TARIC (CODICE, Descrizione, DESCRIZIONE2, SMENZIONIIM, UNISUPPL) VALUES "
                 "('8471300000', 'ELABORATORI', 'PORTATILI', 'M1', '00')");
    company_.sql("INSERT INTO TabellaMenzioni (MenzCodice, Menz44Descrizione1) VALUES ('M1', 'LICENZA N. 1')");
    mostra([](FormDriver& d) {
        scrivi(d, 1, QStringLiteral("84713000"));
        d.press(vbKeyReturn);
        EXPECT_EQ(testo(d, 7), QStringLiteral("ELABORATORI"));
        EXPECT_EQ(testo(d, 8), QStringLiteral("PORTATILI"));
        EXPECT_EQ(testo(d, 13), QStringLiteral("LICENZA N. 1"));
        // The operator's own line stays when the code is only passed through.
        scrivi(d, 7, QStringLiteral("MIA RIGA"));
        d.focus("txt", 1).press(vbKeyReturn);
        EXPECT_EQ(testo(d, 7), QStringLiteral("MIA RIGA"));
        d.click("CmdA", 9);
    });
}

TEST_F(ArticleFormLayout, TheForcedBoxesShowTheFocus) {
    mostra([](FormDriver& d) {
        const int fuoco = rgb(192, 64, 0);
        d.focus("chkForza", 3);
        EXPECT_EQ(d.get<CheckBox>("chkForza", 3).backColor(), fuoco);
        d.focus("ckFrzVal", 2);
        EXPECT_EQ(d.get<CheckBox>("chkForza", 3).backColor(), 0x80FF80);
        EXPECT_EQ(d.get<CheckBox>("ckFrzVal", 2).backColor(), fuoco);
        d.focus("txt", 5);
        EXPECT_EQ(d.get<CheckBox>("ckFrzVal", 2).backColor(), int(vbButtonFace));
        d.click("CmdA", 9);
    });
}
