// Draws the frames of the skin's animations (run by scripts/make-skin-art).
// Usage: MakeSkinArt <skin folder>
// Writes ani/<name>/NNNN.png for each animation; the frame lists and sounds are written
// by the script.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <algorithm>
#include <cmath>

#include "CastFigure.h"

namespace {

QString Folder;

void Save(const QImage& img, const QString& name, int i)
{
    QDir().mkpath(Folder + "/ani/" + name);
    img.save(QString("%1/ani/%2/%3.png").arg(Folder, name).arg(i + 1, 4, 10, QChar('0')), "PNG");
}

QImage Blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Mouth shape of a phoneme: how far the lips open, how round they are, and what shows.
struct TMouth
{
    double open;   // 0 closed .. 1 wide open
    double round;  // 0 spread .. 1 rounded
    int feature;   // 0 none, 1 upper teeth on lip (f, v), 2 tongue between teeth (th, dh), 3 tongue up
};

TMouth MouthOf(const QString& code)
{
    static const QMap<QString, TMouth> table = {
        {"aa", {1.0, 0.2, 0}}, {"ae", {0.8, 0.0, 0}}, {"ah", {0.7, 0.2, 0}}, {"ao", {0.8, 0.8, 0}},
        {"aw", {0.9, 0.6, 0}}, {"ax", {0.4, 0.2, 0}}, {"axr", {0.4, 0.5, 3}}, {"ay", {0.9, 0.1, 0}},
        {"eh", {0.6, 0.0, 0}}, {"er", {0.4, 0.5, 3}}, {"ey", {0.5, 0.0, 0}}, {"ih", {0.35, 0.0, 0}},
        {"iy", {0.25, 0.0, 0}}, {"oh", {0.7, 0.8, 0}}, {"ow", {0.6, 0.9, 0}}, {"oy", {0.6, 0.8, 0}},
        {"uh", {0.35, 0.8, 0}}, {"uw", {0.25, 1.0, 0}}, {"ia", {0.4, 0.1, 0}}, {"ea", {0.6, 0.1, 0}},
        {"ua", {0.35, 0.8, 0}}, {"b", {0.0, 0.2, 0}}, {"p", {0.0, 0.2, 0}}, {"m", {0.0, 0.2, 0}},
        {"f", {0.15, 0.0, 1}}, {"v", {0.15, 0.0, 1}}, {"th", {0.2, 0.0, 2}}, {"dh", {0.2, 0.0, 2}},
        {"t", {0.2, 0.0, 3}}, {"d", {0.2, 0.0, 3}}, {"n", {0.2, 0.0, 3}}, {"l", {0.3, 0.0, 3}},
        {"s", {0.1, 0.0, 0}}, {"z", {0.1, 0.0, 0}}, {"sh", {0.2, 0.7, 0}}, {"zh", {0.2, 0.7, 0}},
        {"ch", {0.2, 0.7, 0}}, {"jh", {0.2, 0.7, 0}}, {"k", {0.3, 0.1, 0}}, {"g", {0.3, 0.1, 0}},
        {"ng", {0.3, 0.1, 0}}, {"hh", {0.5, 0.1, 0}}, {"r", {0.3, 0.7, 3}}, {"w", {0.2, 1.0, 0}},
        {"y", {0.25, 0.0, 3}},
    };
    return table.value(code, TMouth{0.4, 0.3, 0});
}

// A face seen from the front; the mouth opens towards the phoneme's shape and closes again.
void Phoneme(const QString& code, const QString& symbol)
{
    const int frames = 12;
    const TMouth m = MouthOf(code);
    for (int i = 0; i < frames; ++i) {
        const double t = std::sin(M_PI * i / (frames - 1));  // 0 -> 1 -> 0
        QImage img = Blank(104, 140);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor("#C98F6B"), 2));
        p.setBrush(QColor("#FFE0C8"));
        p.drawEllipse(QRectF(6, 4, 92, 108));
        p.setBrush(QColor("#4A3426"));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(34, 42), 5, 6);
        p.drawEllipse(QPointF(70, 42), 5, 6);
        const double width = 40 * (1.0 - 0.45 * m.round * t);
        const double height = 4 + 30 * m.open * t;
        const QRectF mouth(52 - width / 2, 80 - height / 2, width, height);
        p.setPen(QPen(QColor("#B5485A"), 3));
        p.setBrush(QColor("#6E1F2D"));
        p.drawRoundedRect(mouth, width / 2 * (0.3 + 0.7 * m.round), height / 2);
        if (m.feature == 1 || m.feature == 2) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(mouth.left() + 6, mouth.top() - 1, mouth.width() - 12, 5));
        }
        if (m.feature == 2 || m.feature == 3) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor("#E0707E"));
            const double y = m.feature == 2 ? mouth.center().y() : mouth.top() + 2;
            p.drawEllipse(QRectF(mouth.center().x() - 9, y - 4, 18, 8 + 4 * t));
        }
        p.setPen(QColor("#333333"));
        QFont f("WenQuanYi Micro Hei");
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 114, 104, 24), Qt::AlignCenter, "[" + symbol + "]");
        p.end();
        Save(img, code, i);
    }
}

// A title that grows and settles: the welcome animations. A ring of dots bursts out from
// behind it and is gone by the last frame, which the page keeps: the title alone, so that
// nothing is left turning like a busy spinner. Shadow: a darker copy under the title, for
// a light title on a coloured page.
void Welcome(const QString& name, const QString& text, QColor colour, QColor shadow = QColor())
{
    const int frames = 30;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / (frames - 1);
        QImage img = Blank(400, 240);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The dots come in during the first half and fade out during the second.
        p.setOpacity(t < 0.5 ? std::min(1.0, t * 3) : std::max(0.0, (1 - t) * 2 - 0.1));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (int s = 0; s < 12; ++s) {
            const double a = 2 * M_PI * s / 12 + t * 2;
            const double r = 40 + 140 * t;
            p.drawEllipse(QPointF(200 + r * std::cos(a), 120 + r * 0.55 * std::sin(a)), 5, 5);
        }
        p.setOpacity(std::min(1.0, t * 2));
        QFont f("WenQuanYi Micro Hei");
        f.setPixelSize(int(12 + 30 * std::min(1.0, t * 1.5)));
        f.setBold(true);
        p.setFont(f);
        if (shadow.isValid()) {
            p.setPen(shadow);
            p.drawText(img.rect().translated(2, 2), Qt::AlignCenter, text);
            p.setPen(colour);
        } else {
            p.setPen(colour.darker(130));
        }
        p.drawText(img.rect(), Qt::AlignCenter, text);
        p.end();
        Save(img, name, i);
    }
}

// A speaker with 1-3 waves: the sounding bubble of a dialogue line.
void Voice(const QString& name, QColor colour)
{
    for (int i = 0; i < 3; ++i) {
        QImage img = Blank(16, 23);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(3, 11.5), 1.5, 1.5);
        for (int k = 1; k <= i + 1; ++k)
            p.drawArc(QRectF(3 - 4 * k, 11.5 - 4 * k, 8 * k, 8 * k), -50 * 16, 100 * 16);
        p.end();
        Save(img, name, i);
    }
}

// A medal that turns once: the score animations.
void Medal(const QString& name, QColor colour, const QString& mark)
{
    const int frames = 16;
    for (int i = 0; i < frames; ++i) {
        QImage img = Blank(160, 160);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const double sx = std::fabs(std::cos(M_PI * i / frames));
        p.translate(80, 80);
        p.scale(std::max(0.08, sx), 1.0);
        p.setPen(QPen(colour.darker(140), 4));
        p.setBrush(colour);
        p.drawEllipse(QPointF(0, 0), 64, 64);
        QFont f("WenQuanYi Micro Hei");
        f.setPixelSize(40);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(-64, -64, 128, 128), Qt::AlignCenter, mark);
        p.end();
        Save(img, name, i);
    }
}


// The cast's figures (skin/tools/CastFigure.h), each drawn at the size a page shows it:
// reading aloud (sways, sound waves by the mouth) and idle (breathes, blinks once a round)
// standing in their place on the study card or the word page; talking (mouth and a hand
// move) as a portrait in the role-play tiles and the dialogue's photos.
enum class TMode { Reading, Idle, Talking };

// The figure's box in a picture of W x H: as wide as fits at 2:3, standing on the bottom.
QRectF Standing(int w, int h)
{
    const double fw = std::min<double>(w, h * 2.0 / 3.0), fh = fw * 1.5;
    return QRectF((w - fw) / 2, h - fh, fw, fh);
}

void Cast(const QString& name, const QString& who, TMode mode, int w, int h)
{
    const CastArt::TLook look = CastArt::LookOf(who);
    const int frames = mode == TMode::Idle ? 8 : 12;
    for (int i = 0; i < frames; ++i) {
        const double phase = 2 * M_PI * i / frames;
        CastArt::TPose pose;
        pose.Sway = (mode == TMode::Idle ? 0.8 : 2.0) * std::sin(phase);
        pose.Blink = mode == TMode::Idle && i == frames - 1;
        if (mode == TMode::Reading) {
            pose.Mouth = 0.25 + 0.6 * std::fabs(std::sin(phase * 2));
            pose.Waves = look.Style == CastArt::TStyle::Learner ? 0 : 1 + i % 3; // the learner speaks into the microphone
        } else if (mode == TMode::Talking) {
            pose.Mouth = 0.15 + 0.75 * std::fabs(std::sin(phase * 2));
            pose.Lift = 0.5 + 0.5 * std::sin(phase);
        }
        QImage img = Blank(w, h);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        if (mode == TMode::Talking)
            CastArt::DrawPortrait(p, QRectF(0, 0, w, h), look, pose);
        else
            CastArt::DrawFigure(p, Standing(w, h), look, pose);
        p.end();
        Save(img, name, i);
    }
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3)
        return 2;
    Folder = argv[1];
    // argv[2]: "code symbol" lines of the phonemes.
    QFile list(argv[2]);
    if (!list.open(QIODevice::ReadOnly))
        return 3;
    for (const QString& line : QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        if (parts.size() >= 2)
            Phoneme(parts[0], parts[1]);
    }
    Welcome("WelcomeToStudy", "欢迎学习", QColor("#F29B30"));
    // White on the orange of a mock exam's ticket and the red of an official one.
    Welcome("WelcomeToExam", "考试开始", QColor("#FFFFFF"), QColor(0, 0, 0, 70));
    Welcome("WelcomeToContest", "竞赛开始", QColor("#D8453D"));
    // The narrator reads on the study card (90 x 136) and on the word page (144 x 217):
    // drawn at the larger size, the card shows it smaller.
    Cast("cartoon", "narrator", TMode::Reading, 144, 217);
    for (const char* n : {"cartoonidle", "cartoonIdle", "idle"})
        Cast(n, "narrator", TMode::Idle, 144, 217);
    // The narrator's part in a dialogue, and each character's: 156 x 156 tiles.
    for (const char* n : {"robot", "robottalk", "cartoontalk"})
        Cast(n, "narrator", TMode::Talking, 156, 156);
    Cast("robotIdle", "narrator", TMode::Idle, 156, 156);
    for (const char* who : {"boy", "girl", "teacher"}) {
        Cast(who, who, TMode::Reading, 90, 136);
        Cast(QString(who) + "idle", who, TMode::Idle, 90, 136);
        Cast(QString(who) + "talk", who, TMode::Talking, 156, 156);
    }
    // The learner recording: on the study card (85 x 160) and the word page.
    Cast("manRecorder", "learner", TMode::Reading, 85, 160);
    Cast("manRecorderidle", "learner", TMode::Idle, 85, 160);
    Voice("voicewhite", QColor("#FFFFFF"));
    Voice("voicegray", QColor("#808080"));
    Medal("ScoreBackGold", QColor("#E5B323"), "A");
    Medal("ScoreBackSilver", QColor("#A8B0B8"), "B");
    Medal("ScoreBackCopper", QColor("#C07A45"), "C");
    Medal("ScoreBackBad", QColor("#8A8F96"), "D");
    return 0;
}
