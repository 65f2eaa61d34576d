#pragma once
// Stands between the program and a test's scripted operator while another
// program holds a file: a Retry/Cancel box whose title begins with one of
// the given texts (a table that would not open or be read, a screen that
// could not read its list) is answered here, after `prima` has run (the
// other program letting go, say), and its title kept; every other box goes
// on to the service that was in place, which judges it as it would.
#include "platform/core/message_box.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace vk::test {

class RiprovaLettura : public vk::MessageBoxService {
public:
    explicit RiprovaLettura(QStringList inizi) : inizi_(std::move(inizi)), dietro_(vk::messageBoxService()) {
        vk::setMessageBoxService(this);
    }
    ~RiprovaLettura() override { vk::setMessageBoxService(dietro_); }
    RiprovaLettura(const RiprovaLettura&) = delete;
    RiprovaLettura& operator=(const RiprovaLettura&) = delete;

    int show(const vk::MessageBoxRequest& r) override {
        bool nostro = false;
        for (const QString& inizio : inizi_) nostro = nostro || r.title.startsWith(inizio);
        if (!nostro) return dietro_->show(r);
        titoli << r.title;
        testi << r.text;
        EXPECT_TRUE(r.buttons & vk::vbRetryCancel) << r.title.toStdString();
        if (prima) prima();
        return risposta;
    }

    QStringList titoli;
    QStringList testi;
    int risposta = vk::vbCancel;
    std::function<void()> prima;

private:
    QStringList inizi_;
    vk::MessageBoxService* dietro_;
};

}  // namespace vk::test
