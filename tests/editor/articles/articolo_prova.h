#pragma once

// The article editor on model 1 of a test company, positioned on article 1
// of 1 of a new import model, with the scripted operator in place. Every kept
// article opens the documents pop-up; unless a test scripts it, the operator
// leaves it as it is.

#include "data/stato_dati.h"
#include "editor/articles/fimcorpo.h"
#include "tests/data/company_fixture.h"
#include "tests/support/checked_operator.h"

#include <gtest/gtest.h>

class ArticoloProva : public ::testing::Test {
protected:
    void SetUp() override {
        auto& m = stato::modello;
        m.RifModello = 1;
        m.StatoModello = 0;
        m.TipoTestata = QStringLiteral("N");
        m.RecTestata = TipoRecTestata{};
        m.RecTestata.Bol01Dichiarazione = "4";
        m.StatoArticoli = TipoStatoArticoli{};
        m.StatoArticoli.NumeroArticoli = 1;
        m.StatoArticoli.ArticoloCorrente = 1;
        m.StatoArticoli.CampoArticolo = 1;
        m.DefaultArticolo = TipoDefaultArticolo{};
        m.OrigineComune.clear();
        m.TotaliDichiarati = TipoTotaliDichiarati{};
        company_.sql("INSERT INTO ModelloBase (BolKey) VALUES (1)");
        op_.onEveryShow("GesNctsA", [](vk::ui::FormDriver& d) { d.click("Cmdv", 1); });
    }
    void TearDown() override {
        ChiudiFimCorpo();
        stato::modello = stato::Modello{};
        stato::esiti.RecResa = {};
    }

    void mostra(vk::ui::ScriptedOperator::Script script) {
        op_.onShow("FimCorpo", std::move(script));
        MostraFimCorpo();
    }
    static void scrivi(vk::ui::FormDriver& d, int campo, const char* testo) {
        d.focus("txt", campo).press(vk::ui::vbKeyDelete);
        d.get<vk::ui::TextBox>("txt", campo).setText(QString());
        d.type(testo);
    }
    static QString testo(vk::ui::FormDriver& d, int campo) { return d.get<vk::ui::TextBox>("txt", campo).text().trimmed(); }

    vk::test::CompanyFixture company_;
    vk::ui::CheckedOperator op_;
};
