/*
 * Checks the settings manager and its filer against both back ends, the keyed store and an ini
 * file. Lists, streams, booleans, numbers, fonts and whole components are written through a filer,
 * then checked by reading them back and by looking at the raw stored values. The Fixture registers
 * one item and fetches the filer by name. The filer reads the manager's RegType, RegDir and
 * IniFileName on later calls, so changing them afterwards redirects or breaks those reads and
 * writes. Store failures appear as messages in the scripted dialogs, while conversion failures
 * throw EConvertError.
 */
#include "components/RegMng/RegFiler.h"
#include "components/RegMng/RegManager.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/Registry.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempHome.h"

#include <QBuffer>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

using regmng::TRegFiler;
using regmng::TRegManager;
using regmng::TRegType;

namespace {

// A manager with one item, in the keyed store or in an ini file.
struct Fixture {
    explicit Fixture(TRegType type, const QString& defaultValue = {})
    {
        // RegDir ends in a backslash and the section name follows it, so the values land in the
        // key that stored() and raw() open, RegDir followed by Sec.
        manager.RegType = type;
        manager.RegDir = QStringLiteral("Software\\Morlith\\Test\\");
        manager.IniFileName = home.filePath(QStringLiteral("test.ini"));
        regmng::TRegItem* item = manager.RegItems().Add();
        item->Name = QStringLiteral("Item");
        item->Section = QStringLiteral("Sec");
        item->Ident = QStringLiteral("Val");
        item->DefaultValue = defaultValue;
        // Looked up in lower case although the item is named Item; names match without regard to
        // case.
        filer = manager.GetFiler(QStringLiteral("item"));
    }

    // The stored value names of the item's section.
    QStringList stored() const
    {
        if (manager.RegType == TRegType::rtIni) return settings::IniFile(manager.IniFileName).keys(QStringLiteral("Sec"));
        settings::Registry r;
        if (!r.openKey(QStringLiteral("\\Software\\Morlith\\Test\\Sec"), false)) return {};
        return r.valueNames();
    }

    QString raw(const QString& name) const
    {
        if (manager.RegType == TRegType::rtIni)
            return settings::IniFile(manager.IniFileName).readString(QStringLiteral("Sec"), name, QStringLiteral("<none>"));
        settings::Registry r;
        if (!r.openKey(QStringLiteral("\\Software\\Morlith\\Test\\Sec"), false) || !r.valueExists(name)) return QStringLiteral("<none>");
        return r.readString(name);
    }

    testsupport::TempHome home;
    testsupport::ScriptedDialogs dialogs;
    TRegManager manager;
    TRegFiler* filer = nullptr;
};

}  // namespace

class TestRegMng : public QObject {
    Q_OBJECT

private slots:
    void stringListShrinkDeletesTheSurplus_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("registry") << int(TRegType::rtReg);
        QTest::newRow("ini file") << int(TRegType::rtIni);
    }

    void stringListShrinkDeletesTheSurplus()
    {
        QFETCH(int, type);
        Fixture f(static_cast<TRegType>(type));
        // A list is stored as a count under Val_ItemCount plus one value per entry, numbered from
        // Val_Item0.
        f.filer->WriteStrings({"a", "b", "c", "d", "e"});
        QCOMPARE(f.raw(QStringLiteral("Val_ItemCount")), QStringLiteral("5"));
        // Shrinking from five entries to three deletes Val_Item3 and Val_Item4 instead of leaving
        // them stale; the empty middle entry still counts as an entry.
        f.filer->WriteStrings({"x", "", "z"});
        QCOMPARE(f.raw(QStringLiteral("Val_ItemCount")), QStringLiteral("3"));
        QCOMPARE(f.raw(QStringLiteral("Val_Item3")), QStringLiteral("<none>"));
        QCOMPARE(f.raw(QStringLiteral("Val_Item4")), QStringLiteral("<none>"));
        QStringList read{"old"};
        // Reading replaces what the list held before; "old" does not survive.
        f.filer->ReadStrings(read);
        QCOMPARE(read, (QStringList{"x", "", "z"}));
        // An empty list removes even the count, which leaves the section with no values at all.
        f.filer->WriteStrings({});
        QCOMPARE(f.stored(), QStringList());
    }

    void streamsInAnIniFile()
    {
        Fixture f(TRegType::rtIni);
        QByteArray bytes;
        // 70 bytes, each with the value i*3. The source is then moved to offset 10.
        for (int i = 0; i < 70; ++i) bytes.append(static_cast<char>(i * 3));
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        source.seek(10);
        f.filer->WriteStream(source);
        QVERIFY(source.atEnd());
        // All 70 bytes are stored from offset 0 despite the seek: 140 hex digits split into chunks
        // of 64, 64 and 12 under Val_d0 to Val_d2, and Val_c holds the chunk count, 3. The first
        // bytes, 0, 3 and 6, appear as 000306.
        QCOMPARE(f.raw(QStringLiteral("Val_c")), QStringLiteral("3"));
        QCOMPARE(f.raw(QStringLiteral("Val_d0")).size(), 64);
        QCOMPARE(f.raw(QStringLiteral("Val_d1")).size(), 64);
        QCOMPARE(f.raw(QStringLiteral("Val_d2")).size(), 12);
        QCOMPARE(f.raw(QStringLiteral("Val_d0")).left(6), QStringLiteral("000306"));

        QByteArray back("head");
        QBuffer target(&back);
        target.open(QIODevice::ReadWrite);
        target.seek(4);
        // Reading writes at the target's current position, after the 4 bytes of head, so the
        // result is head followed by all 70 bytes.
        f.filer->ReadStream(target);
        QCOMPARE(back, QByteArray("head") + bytes);

        settings::IniFile(f.manager.IniFileName).writeString(QStringLiteral("Sec"), QStringLiteral("Val_c"), QStringLiteral("1"));
        // One chunk with an odd number of digits: 4A0 reads back as the two bytes 0x4A and 0x00.
        settings::IniFile(f.manager.IniFileName).writeString(QStringLiteral("Sec"), QStringLiteral("Val_d0"), QStringLiteral("4A0"));
        QByteArray odd;
        QBuffer oddBuffer(&odd);
        oddBuffer.open(QIODevice::WriteOnly);
        f.filer->ReadStream(oddBuffer);
        QCOMPARE(odd, QByteArray("\x4A\x00", 2));
    }

    // In the keyed store a stream is a single binary value named after the ident, with no hex
    // chunks, and it reads back byte for byte, zero byte included.
    void streamsInTheStoreAreBinary()
    {
        Fixture f(TRegType::rtReg);
        QByteArray bytes("\x00\xFFTPF0", 6);
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        f.filer->WriteStream(source);
        settings::Registry r;
        QVERIFY(r.openKey(QStringLiteral("\\Software\\Morlith\\Test\\Sec"), false));
        QCOMPARE(r.readBinary(QStringLiteral("Val")), bytes);
        QByteArray back;
        QBuffer target(&back);
        target.open(QIODevice::WriteOnly);
        f.filer->ReadStream(target);
        QCOMPARE(back, bytes);
    }

    // defaultValue applies only when nothing is stored. As defaults, yes and true match in any
    // case, while on and a leading blank give false. Stored 2 gives true, but 256 and TRUE give
    // false, so stored text is not converted the way a default is.
    void booleans_data()
    {
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<QString>("stored");  // empty: nothing stored
        QTest::addColumn<bool>("expected");
        QTest::newRow("default yes") << "yes" << "" << true;
        QTest::newRow("default YES") << "YES" << "" << true;
        QTest::newRow("default True") << "True" << "" << true;
        QTest::newRow("default on") << "on" << "" << false;
        QTest::newRow("default with a blank") << " 1" << "" << false;
        QTest::newRow("stored 2") << "" << "2" << true;
        QTest::newRow("stored 256") << "yes" << "256" << false;
        QTest::newRow("stored TRUE") << "yes" << "TRUE" << false;
    }

    void booleans()
    {
        QFETCH(QString, defaultValue);
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        Fixture f(TRegType::rtReg, defaultValue);
        if (!stored.isEmpty()) f.filer->SetAsString(stored);
        QCOMPARE(f.filer->AsBoolean(), expected);
        f.filer->SetAsBoolean(true);
        // Writing true stores the digit 1.
        QCOMPARE(f.raw(QStringLiteral("Val")), QStringLiteral("1"));
    }

    void numbers()
    {
        Fixture f(TRegType::rtReg, QStringLiteral("12"));
        QCOMPARE(f.filer->AsInteger(), 12);
        f.filer->SetAsString(QStringLiteral("abc"));
        // A value that is not a number reads as 0, without an exception.
        QCOMPARE(f.filer->AsInteger(), 0);
        f.filer->SetAsFloat(2.5L);
        QCOMPARE(static_cast<double>(f.filer->AsFloat()), 2.5);
        // Written in the plain general form, whatever the user's locale; read
        // with or without thousands separators.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The English locale holds for the rest of this test, and the scope guard restores the old
        // one even when a QCOMPARE returns early.
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        f.filer->SetAsFloat(1234567.25L);
        // The value is written with no grouping separators; the read after it accepts the text
        // with them as well.
        QCOMPARE(f.raw(QStringLiteral("Val")), QStringLiteral("1234567.25"));
        QCOMPARE(static_cast<double>(f.filer->AsFloat()), 1234567.25);
        f.filer->SetAsString(QStringLiteral("1,234,567.25"));
        QCOMPARE(static_cast<double>(f.filer->AsFloat()), 1234567.25);

        Fixture empty(TRegType::rtReg);
        try {
            // A float read of an item with nothing stored and no default throws EConvertError, and
            // the message quotes the empty text.
            empty.filer->AsFloat();
            QFAIL("an empty text is no number");
        } catch (const regmng::EConvertError& e) {
            QCOMPARE(e.message(), QStringLiteral("'' は浮動小数点数ではありません"));
        }
    }

    void aDerivedManagersFilerIsUsed()
    {
        struct TracingFiler : TRegFiler {
            using TRegFiler::TRegFiler;
        };
        struct TracingManager : TRegManager {
            // GetFiler makes its filer through CreateFiler, so an override decides the type that
            // GetFiler hands back.
            std::unique_ptr<TRegFiler> CreateFiler() override { return std::make_unique<TracingFiler>(this); }
        };
        testsupport::TempHome home;
        TracingManager manager;
        manager.RegItems().Add()->Name = QStringLiteral("Item");
        QVERIFY(dynamic_cast<TracingFiler*>(manager.GetFiler(QStringLiteral("Item"))));
    }

    void fonts()
    {
        Fixture f(TRegType::rtReg);
        regmng::TFont font;
        font.Name = QStringLiteral("ＭＳ 明朝");
        font.Size = 12;
        font.Color = 0x00FF0000;
        font.Style = 1 | 4;
        f.filer->WriteFont(font);
        // A colour that has a name is written by that name. The style bits 1|4 are written as 5,
        // and Charset, though never set here, is written as 128.
        QCOMPARE(f.raw(QStringLiteral("Val_FontColor")), QStringLiteral("clBlue"));
        QCOMPARE(f.raw(QStringLiteral("Val_FontName")), QStringLiteral("ＭＳ 明朝"));
        QCOMPARE(f.raw(QStringLiteral("Val_FontStyle")), QStringLiteral("5"));
        QCOMPARE(f.raw(QStringLiteral("Val_FontCharset")), QStringLiteral("128"));
        font.Color = 0x00123456;
        f.filer->WriteFont(font);
        // A colour without a name is written as $ followed by eight hex digits.
        QCOMPARE(f.raw(QStringLiteral("Val_FontColor")), QStringLiteral("$00123456"));

        regmng::TFont read;
        f.filer->ReadFont(read);
        QCOMPARE(read.Name, QStringLiteral("ＭＳ 明朝"));
        QCOMPARE(read.Size, 12);
        QCOMPARE(read.Color, 0x00123456u);
        QCOMPARE(read.Style, 5);

        f.filer->SetAsString(QString());  // unrelated value: the font stays
        f.filer->WriteValue(QStringLiteral("Sec"), QStringLiteral("Val_FontColor"), QStringLiteral("clwindowtext"));
        f.filer->WriteValue(QStringLiteral("Sec"), QStringLiteral("Val_FontSize"), QStringLiteral("big"));
        f.filer->ReadFont(read);
        // The lower-case colour name still matches and gives 0xFF000008. The size text big cannot
        // be read, so Size keeps the 12 it had.
        QCOMPARE(read.Color, 0xFF000008u);
        QCOMPARE(read.Size, 12);
        f.filer->WriteValue(QStringLiteral("Sec"), QStringLiteral("Val_FontColor"), QStringLiteral("purplish"));
        // An unknown colour name throws EConvertError out of ReadFont.
        QVERIFY_THROWS_EXCEPTION(regmng::EConvertError, f.filer->ReadFont(read));
    }

    void nothingStoredLeavesTheFont()
    {
        Fixture f(TRegType::rtReg);
        regmng::TFont font;
        font.Name = QStringLiteral("Meiryo UI");
        font.Size = 11;
        // With nothing stored, ReadFont changes no field and writes nothing; 128 is TFont's own
        // Charset default.
        f.filer->ReadFont(font);
        QCOMPARE(font.Name, QStringLiteral("Meiryo UI"));
        QCOMPARE(font.Size, 11);
        QCOMPARE(font.Charset, 128);
        QCOMPARE(f.stored(), QStringList());
    }

    void itemsAndStoreErrors()
    {
        Fixture f(TRegType::rtReg);
        QCOMPARE(f.filer->RegItem, f.manager.RegItems().Items(0));  // found without regard to case
        TRegFiler* none = f.manager.GetFiler(QStringLiteral("Nothing"));
        // An unknown name shows one error and returns the same filer, now bound to no item, so
        // setting a value stores nothing and reading gives empty text.
        QCOMPARE(none, f.filer);
        QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("[' Nothing '] is invalid.")});
        QCOMPARE(f.dialogs.shown().first().kind, widgets::MessageKind::Error);
        none->SetAsString(QStringLiteral("x"));
        QCOMPARE(none->AsString(), QString());
        QCOMPARE(f.stored(), QStringList());

        // Looking the item up again, in upper case, binds the filer to it once more.
        f.manager.GetFiler(QStringLiteral("ITEM"));
        f.manager.RegDir.clear();
        // With RegDir empty the keyed store cannot be opened: the read shows an error and gives 0.
        // An empty IniFileName does the same for a write to the ini file.
        QCOMPARE(f.filer->AsInteger(), 0);
        QCOMPARE(f.dialogs.texts().last(), QStringLiteral("can not create Registry object."));
        f.manager.RegType = TRegType::rtIni;
        f.manager.IniFileName.clear();
        f.filer->SetAsString(QStringLiteral("x"));
        QCOMPARE(f.dialogs.texts().last(), QStringLiteral("can not create Inifile object."));
    }

    void componentsRoundTrip()
    {
        Fixture f(TRegType::rtReg);
        QWidget form;
        auto* label = new QLabel(QStringLiteral("元の文字"), &form);
        label->setObjectName(QStringLiteral("Label1"));
        label->setGeometry(5, 6, 70, 20);
        f.filer->WriteComponent(label);
        label->setText(QStringLiteral("変えた文字"));
        // Reading back restores the text and geometry that were written, and the form still holds
        // a single Label1.
        f.filer->ReadComponent(label);
        auto* copy = form.findChild<QLabel*>(QStringLiteral("Label1"));
        QVERIFY(copy);
        QCOMPARE(copy->text(), QStringLiteral("元の文字"));
        QCOMPARE(copy->geometry(), QRect(5, 6, 70, 20));
        QCOMPARE(form.findChildren<QLabel*>().size(), 1);

        // A window is never stored; a damaged stream leaves the old one with its name.
        Fixture g(TRegType::rtReg);
        g.filer->WriteComponent(&form);
        QCOMPARE(g.stored(), QStringList());
        settings::Registry r;
        QVERIFY(r.openKey(QStringLiteral("\\Software\\Morlith\\Test\\Sec"), true));
        r.writeBinary(QStringLiteral("Val"), QByteArray("DPF0garbage"));
        // No exception escapes ReadComponent for the damaged value.
        g.filer->ReadComponent(copy);
        QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label1")), copy);
    }
};

QTEST_MAIN(TestRegMng)
#include "tst_reg_mng.moc"
