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
#include <cmath>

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

// A small figure that sways (reading, listening) or holds a microphone (recording).
void Figure(const QString& name, int w, int h, bool recording, bool idle)
{
    const int frames = idle ? 8 : 12;
    for (int i = 0; i < frames; ++i) {
        const double phase = 2 * M_PI * i / frames;
        QImage img = Blank(w, h);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const double sway = (idle ? 1.5 : 4) * std::sin(phase);
        const double cx = w / 2.0 + sway, head = std::min(w, h) * 0.22;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(recording ? "#3D7DD8" : "#F29B30"));
        p.drawRoundedRect(QRectF(cx - head, h * 0.45, head * 2, h * 0.5), 10, 10);
        p.setBrush(QColor("#FFE0C8"));
        p.drawEllipse(QPointF(cx, h * 0.3), head, head);
        p.setBrush(QColor("#333333"));
        p.drawEllipse(QPointF(cx - head * 0.4, h * 0.28), 2.5, 2.5);
        p.drawEllipse(QPointF(cx + head * 0.4, h * 0.28), 2.5, 2.5);
        const double open = idle ? 1 : 1 + 4 * std::fabs(std::sin(phase * 2));
        p.setBrush(QColor("#B5485A"));
        p.drawEllipse(QPointF(cx, h * 0.38), head * 0.3, open);
        if (recording) {
            p.setBrush(QColor("#555555"));
            p.drawRoundedRect(QRectF(cx + head * 0.9, h * 0.36, 8, 14), 4, 4);
            p.drawRect(QRectF(cx + head * 0.9 + 3, h * 0.36 + 14, 2, 10));
        } else if (!idle) {
            // Sound waves by the ear while listening or reading aloud.
            p.setPen(QPen(QColor("#F29B30"), 2));
            p.setBrush(Qt::NoBrush);
            for (int k = 1; k <= 1 + i % 3; ++k)
                p.drawArc(QRectF(cx + head + 2 - 6 * k, h * 0.3 - 6 * k, 12 * k, 12 * k), -45 * 16, 90 * 16);
        }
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


// The look of a character of the lessons' cast.
struct TLook
{
    QColor Shirt;
    QColor Hair;
    int Style; // 0 short hair, 1 long hair with a bow, 2 grey hair and glasses
};

// A character of the cast (90 x 136): reading aloud (sways, sound waves by its mouth),
// idle (breathes), or talking in a dialogue (its mouth and a hand move).
void Character(const QString& name, const TLook& look, int mode)
{
    const int w = 90, h = 136;
    const int frames = mode == 1 ? 8 : 12;
    for (int i = 0; i < frames; ++i) {
        const double phase = 2 * M_PI * i / frames;
        QImage img = Blank(w, h);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const double sway = (mode == 1 ? 1.0 : 3.0) * std::sin(phase);
        const double cx = w / 2.0 + sway, head = 19;
        const double cy = h * 0.3;
        // body and arms
        p.setPen(Qt::NoPen);
        p.setBrush(look.Shirt);
        p.drawRoundedRect(QRectF(cx - 21, h * 0.47, 42, h * 0.46), 12, 12);
        p.setPen(QPen(look.Shirt.darker(115), 7, Qt::SolidLine, Qt::RoundCap));
        const double lift = mode == 2 ? 10 * std::fabs(std::sin(phase)) : 0;
        p.drawLine(QPointF(cx - 19, h * 0.52), QPointF(cx - 27, h * 0.74));
        p.drawLine(QPointF(cx + 19, h * 0.52), QPointF(cx + 28, h * 0.74 - lift));
        // long hair behind the head
        p.setPen(Qt::NoPen);
        if (look.Style == 1) {
            p.setBrush(look.Hair);
            p.drawRoundedRect(QRectF(cx - head - 3, cy - head + 2, 2 * head + 6, 2 * head + 10), 14, 14);
        }
        p.setBrush(QColor("#FFE0C8"));
        p.drawEllipse(QPointF(cx, cy), head, head);
        p.setBrush(look.Hair);
        if (look.Style == 0) {
            p.drawChord(QRectF(cx - head, cy - head - 2, 2 * head, 2 * head - 8), 0, 180 * 16);
        } else if (look.Style == 1) {
            p.drawChord(QRectF(cx - head, cy - head - 2, 2 * head, 2 * head - 10), 0, 180 * 16);
            p.setBrush(QColor("#E64A6E"));
            p.drawEllipse(QPointF(cx + head - 4, cy - head + 4), 5, 4);
        } else {
            p.drawChord(QRectF(cx - head, cy - head - 1, 2 * head, 2 * head - 14), 0, 180 * 16);
        }
        // eyes (blinking once a round while idle)
        p.setBrush(QColor("#333333"));
        const double eye = (mode == 1 && i == frames - 1) ? 0.6 : 2.6;
        p.drawEllipse(QPointF(cx - 7, cy - 1), 2.4, eye);
        p.drawEllipse(QPointF(cx + 7, cy - 1), 2.4, eye);
        if (look.Style == 2) {
            p.setPen(QPen(QColor("#444444"), 1.4));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(cx - 7, cy - 1), 5, 4.5);
            p.drawEllipse(QPointF(cx + 7, cy - 1), 5, 4.5);
            p.drawLine(QPointF(cx - 2, cy - 1), QPointF(cx + 2, cy - 1));
            p.setPen(Qt::NoPen);
        }
        // mouth
        const double open = mode == 1 ? 1.0 : 1 + (mode == 2 ? 5 : 4) * std::fabs(std::sin(phase * 2));
        p.setBrush(QColor("#B5485A"));
        p.drawEllipse(QPointF(cx, cy + 9), 5, open);
        if (mode == 0) {
            // Sound waves by the mouth while reading aloud.
            p.setPen(QPen(look.Shirt, 2));
            p.setBrush(Qt::NoBrush);
            for (int k = 1; k <= 1 + i % 3; ++k)
                p.drawArc(QRectF(cx + head - 6 * k, cy + 9 - 6 * k, 12 * k, 12 * k), -45 * 16, 90 * 16);
        }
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
    for (const char* n : {"cartoon", "robot", "robottalk"})
        Figure(n, 90, 136, false, false);
    for (const char* n : {"cartoonidle", "cartoonIdle", "idle", "robotIdle"})
        Figure(n, 90, 136, false, true);
    // The cast of the demo lessons: each character reads, idles and talks.
    const QList<QPair<QString, TLook>> cast = {
        {"boy", {QColor("#3D7DD8"), QColor("#4A3426"), 0}},
        {"girl", {QColor("#E86A92"), QColor("#6B3A1E"), 1}},
        {"teacher", {QColor("#4E9A6A"), QColor("#9A9A9A"), 2}},
    };
    for (const auto& [who, look] : cast) {
        Character(who, look, 0);
        Character(who + "idle", look, 1);
        Character(who + "talk", look, 2);
    }
    Figure("cartoontalk", 90, 136, false, false);
    Figure("manRecorder", 85, 160, true, false);
    Figure("manRecorderidle", 85, 160, true, true);
    Voice("voicewhite", QColor("#FFFFFF"));
    Voice("voicegray", QColor("#808080"));
    Medal("ScoreBackGold", QColor("#E5B323"), "A");
    Medal("ScoreBackSilver", QColor("#A8B0B8"), "B");
    Medal("ScoreBackCopper", QColor("#C07A45"), "C");
    Medal("ScoreBackBad", QColor("#8A8F96"), "D");
    return 0;
}
