#!/usr/bin/perl
# Writes a Russian book for the benchmarks to standard output, the same text on every run:
# sentences of common words, paragraphs of 1 to 120 words, one paragraph a line; or the
# same text as RTF (Windows-1251 escapes, one \par a paragraph, "DejaVu Sans" 10 pt).
#   generate-book.pl CHARACTERS [windows-1251|utf-8|rtf]
# CHARACTERS is the length of the text in characters (in bytes for Windows-1251).
use strict;
use warnings;
use utf8;

my ($characters, $encoding) = @ARGV;
die "usage: $0 CHARACTERS [windows-1251|utf-8|rtf]\n" unless defined $characters && $characters =~ /^\d+$/;
$encoding //= 'windows-1251';
die "unknown encoding $encoding\n" unless $encoding =~ /^(windows-1251|utf-8|rtf)$/;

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

# Windows-1251 for the characters of the word list and the punctuation used below.
sub ToWindows1251 {
    my ($text) = @_;
    my $bytes = '';
    for my $c (split //, $text) {
        my $code = ord($c);
        if ($code < 0x80) { $bytes .= $c; }
        elsif ($code >= 0x410 && $code <= 0x44F) { $bytes .= chr($code - 0x410 + 0xC0); }
        elsif ($code == 0x401) { $bytes .= chr(0xA8); }
        elsif ($code == 0x451) { $bytes .= chr(0xB8); }
        elsif ($code == 0x2014) { $bytes .= chr(0x97); }
        else { die sprintf("no Windows-1251 byte for U+%04X\n", $code); }
    }
    return $bytes;
}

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
    $paragraph .= "\n";
    $paragraph = substr($paragraph, 0, $characters - $written) if $written + length($paragraph) > $characters;
    $written += length($paragraph);
    if ($encoding eq 'utf-8') { utf8::encode($paragraph); print $paragraph; }
    elsif ($encoding eq 'rtf') { print ToRtf($paragraph); }
    else { print ToWindows1251($paragraph); }
}
print "}\n" if $encoding eq 'rtf';
