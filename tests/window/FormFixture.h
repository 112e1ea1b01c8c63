// Starting the main window on dictionaries written by the test, and reading what it shows.
#ifndef LUMARO_TESTS_WINDOW_FORMFIXTURE_H
#define LUMARO_TESTS_WINDOW_FORMFIXTURE_H

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTest>

#include <memory>
#include <optional>
#include <string_view>

#include "ListBox.h"
#include "ShownBoxes.h"
#include "TextCodec.h"
#include "TextEncoding.h"
#include "TypeKey.h"
#include "Unit1.h"

// Small dictionaries for the window's tests. Two entries of the first share a key, one value holds
// a colon, and a key and a value hold a letter above ASCII (in UTF-8).
inline constexpr char kFirstDictionary[] =
    "alvar:tree\r\nAmbra:amber\r\nbel:yes\r\ndalu:water\r\ndalu:rain (in the north)\r\n"
    "caf\xc3\xa9r:coffee\r\nnalsi:time: the hour of the day\r\nquorv:word\r\n";
inline constexpr char kSecondDictionary[] =
    "tree:alvar\r\nwater:dalu\r\nrain:dalu\r\ncoffee:caf\xc3\xa9r\r\n";

// The key above ASCII, its letter above ASCII and that letter's upper case.
inline const QString kCafer = "cafér";
inline const QString kEAcute = "é";
inline const QString kCapitalEAcute = "É";

// The keys of each dictionary, in file order, as the key list shows them.
inline const QStringList kFirstKeys = {"alvar", "Ambra", "bel",   "dalu",
                                       "dalu",  kCafer,  "nalsi", "quorv"};
inline const QStringList kSecondKeys = {"tree", "water", "rain", "coffee"};

// The directory the window reads its dictionaries from.
inline QString DictionaryPath(const char* fileName) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
}

// Writes `bytes` as the dictionary file `fileName`, or removes it when there are none.
inline void PutDictionary(const char* fileName, std::optional<std::string_view> bytes) {
    QFile file(DictionaryPath(fileName));
    if (!bytes) {
        file.remove();
        return;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", fileName);
    file.write(bytes->data(), static_cast<qint64>(bytes->size()));
}

// The window as the program makes it: created (the error boxes of its start-up read and
// closed), shown and active.
struct TStartedForm {
    std::unique_ptr<TForm1> form;
    TShownBoxes boxes;

    // Creates the window; its start-up runs, and the error boxes it shows are read and closed.
    void Create() {
        boxes = WatchBoxes([this] { form = std::make_unique<TForm1>(); });
        Form1 = form.get();
    }

    // Creates the window unless that is done, shows it and waits until it is active.
    bool Start() {
        if (!form) Create();
        form->show();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }

    ~TStartedForm() {
        form.reset();
        Form1 = nullptr;
    }

    template <typename T = QWidget>
    T* Control(const char* name) const {
        T* control = form->findChild<T*>(name);
        if (!control) qFatal("no control %s", name);
        return control;
    }

    // The texts of the key list's rows.
    QStringList Keys() const {
        const QAbstractItemModel* rows = Control<TListBox>("ListBox1")->model();
        QStringList keys;
        for (int row = 0; row < rows->rowCount(); ++row)
            keys << rows->index(row, 0).data().toString();
        return keys;
    }
};

#endif
