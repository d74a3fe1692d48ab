#!/usr/bin/perl
# Writes a Russian book for the benchmarks to standard output, the same text on every run,
# one paragraph a line; or the same text as RTF (Windows-1251 escapes, one \par a
# paragraph, "DejaVu Sans" 10 pt).
#   generate-book.pl CHARACTERS [windows-1251|utf-8|rtf] [common | zipf FORMS | uniform FORMS]
# CHARACTERS is the length of the text in characters (in bytes for Windows-1251).
# common (the default): sentences of about 130 common words, paragraphs of 1 to 120 words.
# zipf, uniform: a novel's prose and dialogue from the word forms in the file FORMS (one a
# line, UTF-8, as expand-dictionary.pl writes them) mixed with the common words; the forms
# are drawn by Zipf's law over a fixed shuffle of the file, or all equally often.
use strict;
use warnings;
use utf8;
use Encode ();

my ($characters, $encoding, $vocabulary, $formsFile) = @ARGV;
my $usage = "usage: $0 CHARACTERS [windows-1251|utf-8|rtf] [common | zipf FORMS | uniform FORMS]\n";
die $usage unless defined $characters && $characters =~ /^\d+$/;
$encoding //= 'windows-1251';
die "unknown encoding $encoding\n" unless $encoding =~ /^(windows-1251|utf-8|rtf)$/;
$vocabulary //= 'common';
die $usage unless $vocabulary eq 'common' || ($vocabulary =~ /^(zipf|uniform)$/ && defined $formsFile);

my @words = qw(
    и в не на я он что с это а как по но она к у вы за из мы так же от все его ты
    было она бы только её мне когда уже для вот был да нет о ещё тоже если или ни
    день ночь дом река дорога окно книга строка страница слово глаза рука голова
    время жизнь человек дело город деревня старик девочка библиотекарь тетрадь
    закладка вечер утро зима весна лето осень свет вода земля небо солнце ветер
    сказал подумал посмотрел ответил спросил улыбнулся пошёл вернулся читал писал
    долго тихо медленно вдруг опять снова всегда никогда теперь потом сначала
    старый новый большой маленький длинный короткий тёмный светлый широкий узкий
    красный синий белый чёрный последний первый второй третий каждый другой
);

# A linear congruential generator, so that every run writes the same book.
my $state = 20261219;
sub NextNumber {
    my ($limit) = @_;
    $state = ($state * 1103515245 + 12345) % 2147483648;
    return int($state / 65536) % $limit;
}

# A paragraph of the common words: sentences of them, a comma or a dash now and then.
sub CommonParagraph {
    my $count = 1 + NextNumber(120);
    my $paragraph = '';
    my $sentenceStart = 1;
    for my $i (1 .. $count) {
        my $word = $words[NextNumber(scalar @words)];
        $word = ucfirst($word) if $sentenceStart;
        $paragraph .= ($i == 1 ? '' : ' ') . $word;
        $sentenceStart = 0;
        if ($i == $count) { $paragraph .= '.'; }
        else {
            my $mark = NextNumber(20);
            if ($mark == 0) { $paragraph .= '.'; $sentenceStart = 1; }
            elsif ($mark == 1) { $paragraph .= ','; }
            elsif ($mark == 2) { $paragraph .= ' —'; }
        }
    }
    return $paragraph;
}

# A uniform number in [0, 1): a 32-bit xorshift generator, so that every run writes the same book.
my $xorshift = 2463534242;
sub Uniform {
    $xorshift ^= ($xorshift << 13) & 0xFFFFFFFF;
    $xorshift ^= $xorshift >> 17;
    $xorshift ^= ($xorshift << 5) & 0xFFFFFFFF;
    return $xorshift / 4294967296;
}

# The word forms of the dictionary books, in a fixed shuffle: the Zipf rank of a form is
# its place here.
my @forms;
if ($vocabulary ne 'common') {
    open my $in, '<:encoding(UTF-8)', $formsFile or die "cannot read $formsFile: $!\n";
    chomp(@forms = <$in>);
    close $in;
    die "$formsFile holds no word forms\n" unless @forms;
    for (my $i = $#forms; $i > 0; --$i) {
        my $j = int(Uniform() * ($i + 1));
        @forms[$i, $j] = @forms[$j, $i];
    }
}

# Zipf's law over the ranks 1 .. N: the frequency of rank r goes with 1 / (r + kZipfShift) to
# the power kZipfExponent, drawn by inverting its continuous distribution. The exponent is a
# little above 1, as for words in Russian prose; the shift keeps the most frequent forms
# from crowding out the common words, which stand for the head of the distribution.
use constant kZipfExponent => 1.1;
use constant kZipfShift => 5;
# How often a word of the running text is one of the common words rather than a form of
# the dictionary: about as often as function words come in Russian prose.
use constant kCommonWordShare => 0.4;

sub DictionaryWord {
    return $words[int(Uniform() * @words)] if Uniform() < kCommonWordShare;
    return $forms[int(Uniform() * @forms)] if $vocabulary eq 'uniform';
    my $power = 1 - kZipfExponent;
    my ($low, $high) = ((1 + kZipfShift)**$power, (@forms + kZipfShift)**$power);
    my $rank = int(($low + Uniform() * ($high - $low))**(1 / $power) - kZipfShift);
    return $forms[($rank < 1 ? 1 : $rank > @forms ? scalar @forms : $rank) - 1];
}

my @speaking = qw(сказал ответил спросил прошептал крикнула сказала ответила спросила заметил усмехнулся);
my @sentenceEnds = (('.') x 16, '!', '!', '?', '?', '…');

# A sentence of words words: a capital first, commas, dashes, a colon or semicolon now and
# then, a phrase in «guillemets» now and then; no closing mark.
sub Sentence {
    my ($words) = @_;
    my $sentence = '';
    my $quoted = 0;  # words left inside an open «
    for my $i (1 .. $words) {
        my $word = DictionaryWord();
        $word = ucfirst($word) if $i == 1;
        if ($quoted == 0 && $i < $words && Uniform() < 0.02) { $word = "«$word"; $quoted = 1 + int(Uniform() * 4); }
        $sentence .= ($i == 1 ? '' : ' ') . $word;
        if ($quoted > 0 && (--$quoted == 0 || $i == $words)) { $sentence .= '»'; $quoted = 0; }
        next if $i == $words;
        my $mark = Uniform();
        if ($mark < 0.12) { $sentence .= ','; }
        elsif ($mark < 0.15) { $sentence .= ' —'; }
        elsif ($mark < 0.16) { $sentence .= ';'; }
        elsif ($mark < 0.165) { $sentence .= ':'; }
    }
    return $sentence;
}

sub SentenceEnd { return $sentenceEnds[int(Uniform() * @sentenceEnds)]; }

# A paragraph of a novel: narration of 1 to 8 sentences, or a line of dialogue that starts
# with a dash, often with the speaker after another dash.
sub NovelParagraph {
    if (Uniform() < 0.35) {
        my $line = '— ' . Sentence(2 + int(Uniform() * 12));
        return $line . SentenceEnd() if Uniform() < 0.4;
        my $end = SentenceEnd();
        $line .= ($end eq '.' ? ',' : $end) . ' — ' . $speaking[int(Uniform() * @speaking)] . ' ' .
            ucfirst(DictionaryWord());
        return $line . '.' if Uniform() < 0.5;
        return $line . '. — ' . Sentence(2 + int(Uniform() * 15)) . SentenceEnd();
    }
    my $paragraph = '';
    for my $i (1 .. 1 + int(Uniform() * 8)) {
        $paragraph .= ($i == 1 ? '' : ' ') . Sentence(3 + int(Uniform() * 20)) . SentenceEnd();
    }
    return $paragraph;
}

sub ToWindows1251 { return Encode::encode('cp1251', $_[0], Encode::FB_CROAK); }

# A paragraph as RTF: the Windows-1251 bytes above 127 as \'hh escapes, then \par.
sub ToRtf {
    my ($paragraph) = @_;
    my $bytes = ToWindows1251($paragraph);
    $bytes =~ s/\n$//;
    $bytes =~ s/([\\{}])/\\$1/g;
    $bytes =~ s/([\x80-\xFF])/sprintf("\\'%02x", ord($1))/ge;
    return $bytes . "\\par\n";
}

binmode STDOUT;
print "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 DejaVu Sans;}}\\f0\\fs20\n"
    if $encoding eq 'rtf';
my $written = 0;
while ($written < $characters) {
    my $paragraph = ($vocabulary eq 'common' ? CommonParagraph() : NovelParagraph()) . "\n";
    $paragraph = substr($paragraph, 0, $characters - $written) if $written + length($paragraph) > $characters;
    $written += length($paragraph);
    if ($encoding eq 'utf-8') { utf8::encode($paragraph); print $paragraph; }
    elsif ($encoding eq 'rtf') { print ToRtf($paragraph); }
    else { print ToWindows1251($paragraph); }
}
print "}\n" if $encoding eq 'rtf';
